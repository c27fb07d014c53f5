#include "app/shell/App.h"
#include "core/Paths.h"
#include "platform/ProcessMemory.h"

int main(int argc, char** argv) {
    // Before the first thread: a closed player's memory must not stay in arenas of its own.
    rz::platform::ProcessMemory::LimitAllocatorArenas();
    rz::core::KeepLibraryCachesUnderHome();
    rz::app::App app(argc, argv);
    return app.Run();
}
