// Symbol export of the kvLevelMtr library.
#pragma once

#if defined(KVLEVELMTR_LIBRARY)
#define KVLEVELMTR_EXPORT __attribute__((visibility("default")))
#else
#define KVLEVELMTR_EXPORT
#endif
