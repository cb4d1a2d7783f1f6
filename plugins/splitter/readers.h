// The registration functions of the plug-in's readers, which its entry calls in a fixed order.
#pragma once

#include "plugins/splitter/asf_format.h"
#include "plugins/splitter/avi_format.h"
#include "plugins/splitter/flv.h"
#include "plugins/splitter/mp4_format.h"
#include "plugins/splitter/mpeg_ps.h"
#include "plugins/splitter/nsv.h"
#include "plugins/splitter/wav_aiff.h"
