// The built content compiler run on a small content tree: it compiles a sound tree, and stops at
// a broken reference with the fault's file and line and a failing exit status, writing no media.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Folders.h"

namespace fs = std::filesystem;

namespace {

// The atlas lists the sprite, the actor and the background of kResources. The sound has atlasID=-1
// and is not listed.
const char* kGame = R"(game name=Tiny width=480 height=320 awidth=960 aheight=640 scale=2 defaultSceneID=7
  atlases
    atlas id=0 name=Shared members="2,3,31," allScenes=true
  groups
    group id=4 name=Enemies
)";

const char* kResources = R"(resources
  sprite id=2 name=Hero atlasID=0 width=8 height=8 defaultAnimation=0 @art=hero @color=#3f8fdf
    animation id=0 name=Idle width=8 height=8 originx=4 originy=4 numframes=1 across=1 down=1 loop=true sync=false durations=100
  actor id=3 name=Hero atlasID=0 sprite=2 gid=0 physicsMode=0 fixedrot=true bodytype=2 ldamp=0 adamp=0 fric=0 rest=0 mass=1 inertia=1 ignoreg=false continuous=false ascale=false pausable=true eventsnippetid=-1
    snippets
  background id=31 name=Sky atlasID=0 dx=0 dy=0 xpf=0 ypf=0 numframes=0 durations=100 repeats=false @w=16 @h=16
  sound id=70 name=Jump atlasID=-1 stream=false loop=false pan=0 volume=1 type=WAVE @wave=square @freq=440 @seconds=0.05
)";

const char* kBehaviors = "behaviors\n";

const char* kScenes = R"(scenes tilew=16 tileh=16 cellw=640 cellh=480 tileset=0 solid=1 ledge=2 background=31 atlases="" gravity=0
  shell id=7 name="Loading Scene" width=480 height=320
)";

struct Outcome {
    // The compiler's exit code, or -1 if it could not be started or did not exit normally.
    int status;
    std::string output;
};

/// Writes the content tree into `dir` and runs the compiler on it.
Outcome compile(const fs::path& dir, const std::string& resources) {
    // Clears what an earlier run left, so that a file found afterwards was written by this run.
    fs::remove_all(dir);
    fs::create_directories(dir / "content" / "data");
    fs::create_directories(dir / "content" / "scenes");
    // Each stream is a temporary that closes at its semicolon, so the sources are complete on disk
    // before the compiler starts.
    std::ofstream(dir / "content" / "data" / "game.vc") << kGame;
    std::ofstream(dir / "content" / "data" / "resources.vc") << resources;
    std::ofstream(dir / "content" / "data" / "behaviors.vc") << kBehaviors;
    std::ofstream(dir / "content" / "scenes" / "scenes.vc") << kScenes;
    const fs::path compiler = fs::path(testsupport::kWorkDir) / "tools" / "vostrik_contentc";
    // popen reads standard output only; the redirection brings the error messages into the same
    // pipe.
    const std::string command =
        compiler.string() + " " + (dir / "content").string() + " " + (dir / "assets").string() + " 2>&1";
    Outcome run{-1, ""};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    char buffer[512];
    // Reads until end of file, appending by count because fread does not terminate the buffer.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) run.output.append(buffer, n);
    // pclose returns a wait status, not the exit code: an exit with 1 arrives in encoded form and
    // has to be unpacked, which is valid only after a normal exit.
    const int status = pclose(p);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(CompilerRun, CompilesASoundTreeAndStopsAtABrokenReferenceWithItsPlace) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("vostrik-contentc-" + std::to_string(getpid()));
    const Outcome good = compile(dir, kResources);
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_TRUE(fs::exists(dir / "assets" / "graphics" / "2x" / "sprite-2-0.png"));
    EXPECT_TRUE(fs::exists(dir / "assets" / "sfx" / "sound-70.ogg"));

    std::string broken = kResources;
    // The match is in the actor's line, since the sprite's own line spells it "sprite id=2". No
    // sprite 9 is defined, so the reference dangles.
    broken.replace(broken.find("sprite=2"), 8, "sprite=9");
    const Outcome bad = compile(dir, broken);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("resources.vc:4: actor: sprite 9 does not exist"), std::string::npos) << bad.output;
    // compile() emptied the folder first, so sounds of the good run cannot be what is found here.
    EXPECT_FALSE(fs::exists(dir / "assets" / "sfx")) << "no media written";
    fs::remove_all(dir);
}
