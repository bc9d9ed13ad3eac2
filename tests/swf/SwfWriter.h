#pragma once
// The SWF writer lives with the tools, which build the sample's movie with it.
#include "tools/swfwriter/SwfWriter.h"
