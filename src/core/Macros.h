#pragma once

#ifdef Q_MOC_RUN
// Qt's meta-object compiler reads every header a QObject's header includes, and its preprocessor
// takes seconds over each use of the recursion below; it needs none of what the uses declare.
#define RZ_FOR_EACH(macro, ...)
#define RZ_FOR_EACH_ARG(macro, arg, ...)
#else

// RZ_FOR_EACH(m, a, b, c) expands to m(a) m(b) m(c); up to 342 arguments.
#define RZ_PARENS ()
#define RZ_EXPAND(...) RZ_EXPAND4(RZ_EXPAND4(RZ_EXPAND4(RZ_EXPAND4(__VA_ARGS__))))
#define RZ_EXPAND4(...) RZ_EXPAND3(RZ_EXPAND3(RZ_EXPAND3(RZ_EXPAND3(__VA_ARGS__))))
#define RZ_EXPAND3(...) RZ_EXPAND2(RZ_EXPAND2(RZ_EXPAND2(RZ_EXPAND2(__VA_ARGS__))))
#define RZ_EXPAND2(...) RZ_EXPAND1(RZ_EXPAND1(RZ_EXPAND1(RZ_EXPAND1(__VA_ARGS__))))
#define RZ_EXPAND1(...) __VA_ARGS__

#define RZ_FOR_EACH(macro, ...) __VA_OPT__(RZ_EXPAND(RZ_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define RZ_FOR_EACH_HELPER(macro, a1, ...) macro(a1) __VA_OPT__(RZ_FOR_EACH_AGAIN RZ_PARENS(macro, __VA_ARGS__))
#define RZ_FOR_EACH_AGAIN() RZ_FOR_EACH_HELPER

// RZ_FOR_EACH_ARG(m, x, a, b) expands to m(x, a) m(x, b).
#define RZ_FOR_EACH_ARG(macro, arg, ...) __VA_OPT__(RZ_EXPAND(RZ_FOR_EACH_ARG_HELPER(macro, arg, __VA_ARGS__)))
#define RZ_FOR_EACH_ARG_HELPER(macro, arg, a1, ...) \
    macro(arg, a1) __VA_OPT__(RZ_FOR_EACH_ARG_AGAIN RZ_PARENS(macro, arg, __VA_ARGS__))
#define RZ_FOR_EACH_ARG_AGAIN() RZ_FOR_EACH_ARG_HELPER
#endif
