#pragma once
#include "swf/script/Value.h"
