// Paths the test command hands to the tests, as Windows paths under Wine.
#pragma once

#include <string>

namespace test_paths {

// A Linux path as Wine's Z: drive sees it.
std::string FromHost(const std::string& hostPath);
// The build tree (VONARI_BUILD_DIR), with a final backslash.
std::string BuildDir();
// The source tree (VONARI_SOURCE_DIR), with a final backslash.
std::string SourceDir();
// The test program's own program folder (VONARI_PROGRAM_DIR), with a final
// backslash; the build's program folder when the test has none.
std::string ProgramDir();
// This test process in names of scratch files of the build tree: its
// desktop and process id, since the wineservers of two desktops may give
// their processes the same id.
std::string ProcessTag();
// Reads a small text file whole; empty when missing.
std::string ReadFile(const std::string& path);

}  // namespace test_paths
