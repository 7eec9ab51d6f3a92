#pragma once
// Folders of a test suite, fixed by the build (written into a generated source per suite).

namespace testsupport {

/// The folder the suite runs in: its assets/ is the content it reads by relative path.
extern const char* const kWorkDir;
/// The folder of the engine's fixture content (fixtures/assets of the build).
extern const char* const kFixtureFolder;
/// The project's source folder (test data kept beside the tests).
extern const char* const kSourceFolder;

}  // namespace testsupport
