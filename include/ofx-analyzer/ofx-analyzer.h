#pragma once

// The OFX analyzer's library: parses, checks and validates an OFX file in
// one call and gives its findings and what it holds.
#include "ofx-analyzer/Analyze.h"
#include "ofx-analyzer/Result.h"
