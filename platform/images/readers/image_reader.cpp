#include "platform/images/readers/image_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/files/whole_file.h"
#include "platform/images/readers/readers.h"

namespace orv::platform::images {

// Reads the bytes as the format says, with the format's name in front of a reason.
bool ReadAs(FileFormat format, ByteSpan bytes, bool pixels, Image* image, std::string* error);

namespace {

bool StartsWith(ByteSpan bytes, const char* signature, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

// A TGA header whose colour-map and image types are ones the format defines (the reader checks
// the rest and says what is wrong).
bool PlausibleTga(ByteSpan bytes) {
    if (bytes.size() < 18) return false;
    const int mapType = bytes[1], type = bytes[2] & ~8;
    return mapType <= 1 && type >= 1 && type <= 3;
}

using Reader = bool (*)(ByteSpan, bool, Image*, std::string*);

Reader ReaderOf(FileFormat format) {
    switch (format) {
        case FileFormat::kPng:
            return ReadPng;
        case FileFormat::kJpeg:
            return ReadJpeg;
        case FileFormat::kBmp:
            return ReadBmp;
        case FileFormat::kTga:
            return ReadTga;
        case FileFormat::kDds:
            return ReadDds;
        case FileFormat::kIco:
            return ReadIco;
        case FileFormat::kGif:
            return ReadGif;
        case FileFormat::kPcx:
            return ReadPcx;
    }
    return nullptr;
}

bool Read(ByteSpan bytes, bool pixels, Image* image, std::string* error) {
    *image = Image{};
    FileFormat format;
    if (!DetectFileFormat(bytes, &format)) {
        *error = "not an image file of a known format (PNG, JPEG, BMP, TGA, DDS)";
        return false;
    }
    return ReadAs(format, bytes, pixels, image, error);
}

}  // namespace

bool ReadAs(FileFormat format, ByteSpan bytes, bool pixels, Image* image, std::string* error) {
    *image = Image{};
    std::string reason;
    image->info.file = format;
    bool read = false;
    try {
        read = ReaderOf(format)(bytes, pixels, image, &reason);
    } catch (const std::bad_alloc&) {
        reason = "there is not the memory to hold the image";
    }
    if (!read) {
        *image = Image{};
        *error = std::string(FileFormatName(format)) + ": " + reason;
        return false;
    }
    image->info.file = format;
    return true;
}

bool CheckSize(long long width, long long height, std::string* error) {
    if (width <= 0 || height <= 0) {
        *error = "the image has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    if (width > kMaxDimension || height > kMaxDimension) {
        *error = "the image is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                 std::to_string(kMaxDimension) + " on a side";
        return false;
    }
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 > kMaxImageBytes) {
        *error = "the image is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
                 std::to_string(kMaxImageBytes >> 20) + " MiB an image may take";
        return false;
    }
    return true;
}

bool DetectFileFormat(ByteSpan bytes, FileFormat* format) {
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) {
        *format = FileFormat::kPng;
    } else if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) {
        *format = FileFormat::kJpeg;
    } else if (StartsWith(bytes, "DDS ", 4)) {
        *format = FileFormat::kDds;
    } else if (StartsWith(bytes, "BM", 2)) {
        *format = FileFormat::kBmp;
    } else if (PlausibleTga(bytes)) {
        *format = FileFormat::kTga;
    } else {
        return false;
    }
    return true;
}

const char* FileFormatName(FileFormat format) {
    switch (format) {
        case FileFormat::kPng:
            return "PNG";
        case FileFormat::kJpeg:
            return "JPEG";
        case FileFormat::kBmp:
            return "BMP";
        case FileFormat::kTga:
            return "TGA";
        case FileFormat::kDds:
            return "DDS";
        case FileFormat::kIco:
            return "ICO";
        case FileFormat::kGif:
            return "GIF";
        case FileFormat::kPcx:
            return "PCX";
    }
    return "?";
}

bool ReadImageInfo(ByteSpan bytes, ImageInfo* info, std::string* error) {
    Image image;
    if (!Read(bytes, false, &image, error)) return false;
    *info = image.info;
    return true;
}

bool ReadImage(ByteSpan bytes, Image* image, std::string* error) { return Read(bytes, true, image, error); }

bool ReadImageAs(FileFormat format, ByteSpan bytes, Image* image, std::string* error) {
    return ReadAs(format, bytes, true, image, error);
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error) {
    switch (files::ReadWholeFile(path, *bytes, kMaxFileBytes)) {
        case files::WholeFileRead::kRead:
            return true;
        case files::WholeFileRead::kCannotOpen:
            *error = "cannot open \"" + path + "\": " + std::strerror(errno);
            return false;
        case files::WholeFileRead::kNotAFile:
            *error = "\"" + path + "\" is not a file";
            return false;
        case files::WholeFileRead::kTooLarge:
            *error = "\"" + path + "\" is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
            return false;
        case files::WholeFileRead::kUnreadable:
            break;
    }
    *error = "cannot read \"" + path + "\"";
    return false;
}

}  // namespace orv::platform::images
