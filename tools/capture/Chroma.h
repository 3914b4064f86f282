// How a YUV4MPEG2 stream carries colour.
#pragma once

enum class Chroma { Subsampled420, Full444 };
