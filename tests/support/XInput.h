#pragma once

// Input to a program from outside it, through the X server: pointer clicks through the XTEST
// extension, and the close request a window manager sends when the user closes a window. libX11 and
// libXtst are opened at run time (Xlib's header would clash with Qt's in the same unit).

#include <dlfcn.h>

#include <string>

namespace rz::test {

struct XDisplayHandle;
class XInput {
    using Display = XDisplayHandle;
    using Bool = int;
    using Window = unsigned long;
    using Atom = unsigned long;
    static constexpr Bool True = 1, False = 0;
    static constexpr int ClientMessage = 33;
    // Xlib's XClientMessageEvent inside its XEvent union.
    struct ClientMessageEvent {
        int type;
        unsigned long serial;
        Bool send_event;
        Display* display;
        Window window;
        Atom message_type;
        int format;
        long l[5];
    };
    union Event {
        ClientMessageEvent client;
        long pad[24];
    };
    struct ClassHint {
        char* name;
        char* windowClass;
    };

public:
    explicit XInput(const std::string& display) {
        _x11 = dlopen("libX11.so.6", RTLD_NOW);
        _xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!_x11 || !_xtst) return;
        auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(_x11, "XOpenDisplay"));
        Find(_x11, "XCloseDisplay", _close);
        Find(_x11, "XSync", _sync);
        Find(_x11, "XDefaultRootWindow", _root);
        Find(_x11, "XQueryTree", _queryTree);
        Find(_x11, "XFetchName", _fetchName);
        Find(_x11, "XGetClassHint", _classHint);
        Find(_x11, "XFree", _free);
        Find(_x11, "XInternAtom", _internAtom);
        Find(_x11, "XSendEvent", _sendEvent);
        Find(_xtst, "XTestFakeMotionEvent", _motion);
        Find(_xtst, "XTestFakeButtonEvent", _button);
        if (open && _close && _sync && _root && _queryTree && _fetchName && _classHint && _free && _internAtom &&
            _sendEvent && _motion && _button)
            _display = open(display.c_str());
    }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;
    ~XInput() {
        if (_display) _close(_display);
        if (_xtst) dlclose(_xtst);
        if (_x11) dlclose(_x11);
    }
    bool IsReady() const { return _display != nullptr; }
    void Click(int x, int y) {
        _motion(_display, -1, x, y, 0);
        _sync(_display, False);
        _button(_display, 1, True, 0);
        _button(_display, 1, False, 0);
        _sync(_display, False);
    }
    // Sends WM_DELETE_WINDOW to each top-level window of this title; the count of windows asked.
    int RequestClose(const std::string& title) {
        Window root = _root(_display), rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!_queryTree(_display, root, &rootReturn, &parent, &children, &count)) return 0;
        const Atom protocols = _internAtom(_display, "WM_PROTOCOLS", False);
        const Atom remove = _internAtom(_display, "WM_DELETE_WINDOW", False);
        int asked = 0;
        for (unsigned int i = 0; i < count; ++i) {
            char* name = nullptr;
            if (!_fetchName(_display, children[i], &name) || !name) continue;
            const bool match = title == name;
            _free(name);
            // Qt's client leader has the application's name too, but no class: it is no window shown.
            ClassHint hint{};
            if (!match || !_classHint(_display, children[i], &hint)) continue;
            if (hint.name) _free(hint.name);
            if (hint.windowClass) _free(hint.windowClass);
            Event event{};
            event.client = {ClientMessage, 0, True, _display, children[i], protocols, 32, {long(remove), 0, 0, 0, 0}};
            if (_sendEvent(_display, children[i], False, 0, &event)) ++asked;
        }
        if (children) _free(children);
        _sync(_display, False);
        return asked;
    }

private:
    template <class F>
    static void Find(void* library, const char* name, F& function) {
        function = reinterpret_cast<F>(dlsym(library, name));
    }

    void* _x11 = nullptr;
    void* _xtst = nullptr;
    Display* _display = nullptr;
    int (*_close)(Display*) = nullptr;
    int (*_sync)(Display*, Bool) = nullptr;
    Window (*_root)(Display*) = nullptr;
    int (*_queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*_fetchName)(Display*, Window, char**) = nullptr;
    int (*_classHint)(Display*, Window, ClassHint*) = nullptr;
    int (*_free)(void*) = nullptr;
    Atom (*_internAtom)(Display*, const char*, Bool) = nullptr;
    int (*_sendEvent)(Display*, Window, Bool, long, Event*) = nullptr;
    int (*_motion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*_button)(Display*, unsigned int, Bool, unsigned long) = nullptr;
};

}  // namespace rz::test
