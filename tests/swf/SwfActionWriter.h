#pragma once
// The action writer lives with the tools beside the SWF writer.
#include "tools/swfwriter/SwfActionWriter.h"
