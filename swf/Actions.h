#pragma once
// The script engine as the player sees it.
#include "swf/script/Interpreter.h"
