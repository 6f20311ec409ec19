#pragma once

#include "check/FormatFaults.h"

class TFileBytes;

// MP4 and MOV, by the boxes of ISO/IEC 14496-12 and QuickTime: the index (the moov box) tells
// where every sample lies. Each track's chunk offsets (stco or co64), samples per chunk (stsc)
// and sample sizes (stsz or stz2) give each chunk's bytes, which must lie in the file and in a
// media data box (mdat). A file without the index cannot be played: a fault that starts "no
// index:". Tracks whose data the index places in other files are left alone.
TFormatFindings FindMp4Faults(TFileBytes& file);
