#pragma once

#include "check/FormatFaults.h"

class TFileBytes;

// Matroska and WebM, walked by the EBML structure of RFC 8794 and the Matroska specification:
// the segment's declared size and every top-level element's against the end of the file (a cut
// file is truncated), each cluster's elements within it, the CRC-32 elements where a writer put
// them, and the positions that the index (Cues) and the seek head give, which must lie in the
// file and, for the index, at a cluster.
TFormatFindings FindMatroskaFaults(TFileBytes& file);
