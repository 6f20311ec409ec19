#pragma once

#include "check/FormatFaults.h"

class TFileBytes;

// MP3 audio checked in one walk of its frames. From the first frame on, frames follow each
// other to the end of the audio, and layer III frames with a CRC match it: a gap is a fault.
// The frame and byte counts of the VBR header (Xing, Info or VBRI) in the first frame, and a
// last frame cut by the end of the file, show a truncation, also where no header counts
// anything. The rules hold only for a file whose audio starts with a frame right after its tag:
// behind an ID3v2 tag may stand other audio (FLAC, AAC), in whose data sync patterns come up by
// chance. Nothing for such a file.
TFormatFindings FindMp3Faults(TFileBytes& file);
