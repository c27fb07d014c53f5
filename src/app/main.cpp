#include "app/shell/App.h"
#include "core/Paths.h"
#include "platform/ProcessMemory.h"
#include "platform/RestartLauncher.h"

int main(int argc, char** argv) {
    // Before the first thread: a closed player's memory must not stay in arenas of its own.
    rz::platform::ProcessMemory::LimitAllocatorArenas();
    rz::core::KeepLibraryCachesUnderHome();
    // Where our program's file is, read while it is the one running: a restart starts what is there then.
    rz::platform::RestartLauncher::NoteOwnProgram();
    rz::app::App app(argc, argv);
    return app.Run();
}
