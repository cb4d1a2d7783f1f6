// The registration functions of the plug-in's readers, which its entry calls in a fixed order.
#pragma once

#include "plugins/splitter/flv.h"
#include "plugins/splitter/mp4_format.h"
