#pragma once
// Window images and files. The extension (lower-cased) chooses the format: "bmp" and the temporary
// kind "tempb" are bitmaps, "ico"/"tempi" icons, "cur"/"tempc" cursors (written in the icon layout),
// "gif" (read only), "jpg"/"jpeg"/"jif", "png", "tga" and "pcx" go through the image kit by way of
// temporary BMP files in the instance folder.
#include <cstdint>

#include "gui/images/win_image.h"

namespace orv::gui {

// A new image of the file, or null: no known extension, or a file that gives no handle.
WinImage* LoadWinImageFile(const char* path);
// Writes the image in the format of the path's extension; the mask (used only for PNG, as alpha)
// only when its size equals the image's. GIF and unknown extensions write nothing.
void SaveWinImageToFile(WinImage* image, const char* path, WinImage* mask);

// The format loaders, filling an empty image: a bitmap (and its DIB copy); an icon or a cursor from
// the file's first picture (the DIB copy holds its colours, the mask decides what shows through).
bool LoadBitmapFile(WinImage* image, const char* path);
bool LoadIconFile(WinImage* image, const char* path, bool cursor);
// A BMP file of the image's DIB copy; false without one.
bool WriteBmpFile(const WinImage* image, const char* path);
// One 8-bit icon of the image's bitmap form: square, its side the smaller of width and height
// rounded down to a multiple of 16, at least 16 and at most 256, from the top-left pixels; colours
// in the transparent list become transparent (index 0 and the mask bit), colours in the alpha list
// keep their colour and get the mask bit; after 255 colours besides black, further colours take
// entry 0 (black).
bool WriteIconFile(WinImage* image, const char* path);

// A black bitmap image of width x height (each taken as unsigned 16 bits, both non-zero), made
// through a temporary BMP file; null otherwise.
WinImage* MakeWinImageObject(std::int32_t width, std::int32_t height);
// A cursor image of a standard system cursor by its code (1 application starting, 2 arrow, 4 cross,
// 8 hand, 16 help, 32 text beam, 128 slashed circle, 512 four-way size, 1024 north-east/south-west,
// 2048 north/south, 4096 north-west/south-east, 8192 west/east, 16384 up arrow, 32768 hourglass);
// the system's cursor is shared, never destroyed with the image. Null for another code.
WinImage* LoadSystemCursorImage(std::int32_t code);

}  // namespace orv::gui
