// The scans compiled as for a processor without SSE2, under a namespace of
// their own so that they stand beside the built ones in one program.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "ByteScanForms.h"

#undef __SSE2__
#define ByteScan PlainByteScan
#include "io/ByteScan.h"
#undef ByteScan

#define SCAN_FORM PlainScans
#define SCAN_NAMESPACE PlainByteScan
#include "ByteScanForms.inc"
