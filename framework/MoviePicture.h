#pragma once
// A decoded 4:2:0 Theora picture turned into A8R8G8B8 texels, with the
// chroma key and soft edges: pixel for pixel what MovieColor's functions
// give, in bands of rows on worker threads.

#include <cstdint>

#include <theora/codec.h>

#include "framework/MovieColor.h"

namespace TIRQFramework {

struct MoviePictureStyle {
    bool keyOn = false;
    MovieColor::KeySettings key;
    bool softEdges = false;
    int softWidthX = 20;
    int softWidthY = 20;
};

// The picture's place in the coded frame, in luma pixels.
struct MoviePictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Writes the picture into `out`, one row of picture.width texels every
// `pitch` texels, using up to `threads` threads.
void ConvertMoviePicture(const th_ycbcr_buffer planes, const MoviePictureRect& picture,
                         const MoviePictureStyle& style, uint32_t* out, int pitch, int threads);

}  // namespace TIRQFramework
