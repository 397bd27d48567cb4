// The code-page-437 table lives in the text library, beside the other text
// helpers, so that the description store can read and write UTF-8 files
// with it; the screen keeps using it under this name.
#pragma once

#include "screen/text/cp437.h"
