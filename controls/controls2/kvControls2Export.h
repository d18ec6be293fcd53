// Symbol export of the kvControls2 library.
#pragma once

#include <QtGlobal>

#if defined(KVCONTROLS2_LIBRARY)
#define KVCONTROLS2_EXPORT Q_DECL_EXPORT
#else
#define KVCONTROLS2_EXPORT Q_DECL_IMPORT
#endif
