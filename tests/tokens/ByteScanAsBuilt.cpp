// The scans as the program is built with them.
#include "ByteScanForms.h"
#include "io/ByteScan.h"

#define SCAN_FORM AsBuiltScans
#define SCAN_NAMESPACE ByteScan
#include "ByteScanForms.inc"
