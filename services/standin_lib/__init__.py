"""Local stand-ins of Vonari's outside parties: account web service,
conference service and web site. Python standard library only."""
