// Symbol export of the kvControls library.
#pragma once

#include <QtGlobal>

#if defined(KVCONTROLS_LIBRARY)
#define KVCONTROLS_EXPORT Q_DECL_EXPORT
#else
#define KVCONTROLS_EXPORT Q_DECL_IMPORT
#endif
