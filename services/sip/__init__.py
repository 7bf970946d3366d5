"""The SIP side of Vonari's service stand-in: registrar with digest
authentication, the service's own requests (balance, level, sign-in, password
by SMS), a call simulator for the dialled routes "92..." and "93...", and
incoming calls placed on request. Test equipment: Python's standard library
only. The wire form is described in docs/sipua.md."""
