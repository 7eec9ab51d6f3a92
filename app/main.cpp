// Program entry: boots the class registry and starts the game; anything that escapes is shown in
// an "Error" box and ends the program with exit code -1.
#include "app/ApplicationMain.h"
#include "core/Fatal.h"
#include "core/Registry.h"
#include "platform/app/MessageBox.h"

int main(int, char**) {
    platform::installMessageBox();
    int failed = core::runTopLevel([] {
        core::Registry::boot();
        ApplicationMain::main();
    });
    return failed ? -1 : 0;
}
