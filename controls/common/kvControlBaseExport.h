// Symbol export of the control base and the shared look. They are built once,
// into kvControls, and kvControls2 uses them from there, so a program that
// loads both libraries has one copy of the base class and its meta-object.
#pragma once

#include <QtGlobal>

#if defined(KVCONTROLBASE_LIBRARY)
#define KVCONTROLBASE_EXPORT Q_DECL_EXPORT
#else
#define KVCONTROLBASE_EXPORT Q_DECL_IMPORT
#endif
