#include "app/shell/App.h"

int main(int argc, char** argv) {
    rz::app::App app(argc, argv);
    return app.Run();
}
