#pragma once

// Marks the names the library exports; everything else in it is hidden.
#if defined(OFX_ANALYZER_BUILDING)
#define OFX_ANALYZER_API __attribute__((visibility("default")))
#else
#define OFX_ANALYZER_API
#endif
