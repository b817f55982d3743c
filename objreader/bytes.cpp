// Big-endian reading primitives over the file bytes and over blocks of them, with the shared
// read counter that carries a failure to the chunk readers.
#include <climits>
#include <cstring>

#include "objreader/reader.h"

namespace {

// One object file is read at a time, on one thread.
int readCounter = 0;

// Any negative counter means failure, and reads keep returning zero or null until setReadCount
// starts a new count.
bool failed()
{
    return readCounter < 0;
}

void addCount(size_t n)
{
    if (readCounter < 0)
        return;
    // Compares against the room left instead of adding first, so the sum cannot overflow: at
    // INT_MAX - 3, n = 3 still fits and n = 4 sets the mark.
    if (n > size_t(INT_MAX - readCounter))
        readCounter = kReadFailMark;
    else
        readCounter += int(n);
}

// The next n bytes of the stream, or null after setting the mark (and moving to the end,
// as a short read does).
const unsigned char* streamTake(ByteStream& file, size_t n)
{
    if (failed())
        return nullptr;
    // The first test keeps the subtraction from wrapping when pos is already past the end, and
    // subtracting instead of adding n to pos keeps a huge n from wrapping too.
    if (file.pos > file.size || file.size - file.pos < n) {
        file.pos = file.pos > file.size ? file.pos : file.size;
        markReadFailed();
        return nullptr;
    }
    const unsigned char* bytes = file.data + file.pos;
    file.pos += n;
    addCount(n);
    return bytes;
}

// Unlike streamTake, a short read here sets the mark but leaves pos where it was, so after a
// failure pos does not advance towards end.
const unsigned char* cursorTake(ByteCursor& cursor, size_t n)
{
    if (failed())
        return nullptr;
    if (size_t(cursor.end - cursor.pos) < n) {
        markReadFailed();
        return nullptr;
    }
    const unsigned char* bytes = cursor.pos;
    cursor.pos += n;
    addCount(n);
    return bytes;
}

unsigned bigU2(const unsigned char* b)
{
    return unsigned(b[0]) << 8 | b[1];
}

uint32_t bigU4(const unsigned char* b)
{
    // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would
    // overflow when shifted by 24.
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

float bigF4(const unsigned char* b)
{
    uint32_t bits = bigU4(b);
    float value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow; 3F 80 00 00 gives 1.0.
    memcpy(&value, &bits, 4);
    return value;
}

// A VX is 2 bytes, or 4 when its first byte is 0xFF; peek tells which.
size_t vxLength(const unsigned char* first)
{
    return *first == 0xFF ? 4 : 2;
}

int vxValue(const unsigned char* b)
{
    // The long form drops its 0xFF marker: FF 01 00 00 is 65536, while 00 05 is 5. The short form
    // ends at 0xFEFF (65279), since a leading 0xFF selects the long one.
    if (b[0] == 0xFF)
        return int(b[1]) << 16 | int(b[2]) << 8 | b[3];
    return int(b[0]) << 8 | b[1];
}

// The length of the zero-terminated string at bytes (at most available bytes), raised to
// even with its pad byte; 0 when there is no zero byte.
size_t paddedStringLength(const unsigned char* bytes, size_t available)
{
    const void* zero = memchr(bytes, 0, available);
    if (!zero)
        return 0;
    // Counts the zero byte, then pads: "ab" takes 3 bytes and gives 4, "abc" gives 4 as well. When
    // the pad byte is absent the result is available + 1, which the take that follows rejects.
    size_t length = size_t(static_cast<const unsigned char*>(zero) - bytes) + 1;
    return size_t(evenSize(length));
}

// Copies an S0 of paddedLength bytes; null for the empty string.
char* copyPadded(const unsigned char* bytes, size_t paddedLength)
{
    // Null also stands for a failed allocation; readS0 tells the two apart by looking at the first
    // byte again.
    if (bytes[0] == 0)
        return nullptr;
    char* text = static_cast<char*>(malloc(paddedLength));
    if (!text)
        return nullptr;
    memcpy(text, bytes, paddedLength);
    return text;
}

}  // namespace

// Starting from 0 both clears an earlier failure and makes readCount() the number of bytes taken
// since, which readers subtract from a chunk's size to find what is left.
void setReadCount(int n)
{
    readCounter = n;
}

int readCount()
{
    return readCounter;
}

void markReadFailed()
{
    readCounter = kReadFailMark;
}

unsigned readU1(ByteStream& file)
{
    const unsigned char* b = streamTake(file, 1);
    return b ? b[0] : 0;
}

int readI2(ByteStream& file)
{
    const unsigned char* b = streamTake(file, 2);
    // Narrowing to 16 bits before widening brings the sign in: FF FE becomes -2, not 65534.
    return b ? int(int16_t(uint16_t(bigU2(b)))) : 0;
}

unsigned readU2(ByteStream& file)
{
    const unsigned char* b = streamTake(file, 2);
    return b ? bigU2(b) : 0;
}

int32_t readI4(ByteStream& file)
{
    const unsigned char* b = streamTake(file, 4);
    return b ? int32_t(bigU4(b)) : 0;
}

uint32_t readU4(ByteStream& file)
{
    const unsigned char* b = streamTake(file, 4);
    return b ? bigU4(b) : 0;
}

float readF4(ByteStream& file)
{
    const unsigned char* b = streamTake(file, 4);
    return b ? bigF4(b) : 0.0f;
}

void readVector(ByteStream& file, float* out)
{
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = readF4(file);
}

double readF8(ByteStream& file)
{
    const unsigned char* b = streamTake(file, 8);
    if (!b)
        return 0.0;
    // The high word comes first and is widened to 64 bits before the shift, which would otherwise
    // push it out of a 32-bit value.
    uint64_t bits = uint64_t(bigU4(b)) << 32 | bigU4(b + 4);
    double value;
    memcpy(&value, &bits, 8);
    return value;
}

int readEnvelopeIndex(ByteStream& file)
{
    // With the flag set, a stream already at its end gives index 0 without a failure. A single
    // leftover byte still goes to readVX and fails there.
    if (file.envelopeOptional && file.pos >= file.size)
        return 0;
    return readVX(file);
}

void readValueEnvelope(ByteStream& file, float* value, int* envelope)
{
    *value = readF4(file);
    *envelope = readEnvelopeIndex(file);
}

void readVectorEnvelope(ByteStream& file, float* vector, int* envelope)
{
    readVector(file, vector);
    *envelope = readEnvelopeIndex(file);
}

int readVX(ByteStream& file)
{
    if (failed())
        return 0;
    // With no byte left to peek at, a length of 2 is assumed so that streamTake fails and sets the
    // mark.
    size_t length = file.pos < file.size ? vxLength(file.data + file.pos) : 2;
    const unsigned char* b = streamTake(file, length);
    return b ? vxValue(b) : 0;
}

char* readS0(ByteStream& file)
{
    if (failed())
        return nullptr;
    size_t available = file.pos < file.size ? file.size - file.pos : 0;
    size_t length = paddedStringLength(file.data + file.pos, available);
    // Without a zero byte, asking for one byte more than is available makes streamTake fail and
    // move to the end.
    const unsigned char* b = streamTake(file, length ? length : available + 1);
    if (!b)
        return nullptr;
    char* text = copyPadded(b, length);
    if (!text && b[0] != 0)
        markReadFailed();
    return text;
}

// Returns a pointer into the file bytes, so it must not be freed or outlive them. Here an empty
// string is a valid pointer and null means failure, unlike in readS0.
const char* readS0Text(ByteStream& file)
{
    if (failed())
        return nullptr;
    size_t available = file.pos < file.size ? file.size - file.pos : 0;
    size_t length = paddedStringLength(file.data + file.pos, available);
    const unsigned char* b = streamTake(file, length ? length : available + 1);
    return reinterpret_cast<const char*>(b);
}

unsigned char* readBytes(ByteStream& file, int n)
{
    if (failed())
        return nullptr;
    if (n <= 0) {
        markReadFailed();
        return nullptr;
    }
    const unsigned char* b = streamTake(file, size_t(n));
    if (!b)
        return nullptr;
    unsigned char* copy = static_cast<unsigned char*>(malloc(size_t(n)));
    if (!copy) {
        markReadFailed();
        return nullptr;
    }
    memcpy(copy, b, size_t(n));
    return copy;
}

unsigned char* readDataBytes(ByteStream& file, int n, int* size)
{
    *size = 0;
    // No data is a valid case here, whereas readBytes treats 0 as a failure. A negative n, from a
    // caller that has read past its chunk's size, goes on to readBytes and sets the mark.
    if (n == 0 && !failed())
        return nullptr;
    unsigned char* data = readBytes(file, n);
    if (data)
        *size = n;
    return data;
}

// The block points into the file bytes and owns nothing. All n bytes are counted here and again as
// they are taken from the cursor, so afterwards readCount() tells failure but not the stream's
// progress.
bool readBlock(ByteStream& file, int n, ByteCursor* block)
{
    if (failed())
        return false;
    if (n <= 0) {
        markReadFailed();
        return false;
    }
    const unsigned char* b = streamTake(file, size_t(n));
    if (!b)
        return false;
    block->pos = b;
    block->end = b + n;
    return true;
}

void skipBytes(ByteStream& file, uint64_t n)
{
    if (file.pos >= file.size)
        return;
    // Stops at the end without setting the mark, and leaves the counter alone. The cast is reached
    // only when n fits in the bytes left.
    file.pos = n > file.size - file.pos ? file.size : file.pos + size_t(n);
}

unsigned takeU2(ByteCursor& cursor)
{
    const unsigned char* b = cursorTake(cursor, 2);
    return b ? bigU2(b) : 0;
}

int takeI2(ByteCursor& cursor)
{
    const unsigned char* b = cursorTake(cursor, 2);
    return b ? int(int16_t(uint16_t(bigU2(b)))) : 0;
}

uint32_t takeU4(ByteCursor& cursor)
{
    const unsigned char* b = cursorTake(cursor, 4);
    return b ? bigU4(b) : 0;
}

float takeF4(ByteCursor& cursor)
{
    const unsigned char* b = cursorTake(cursor, 4);
    return b ? bigF4(b) : 0.0f;
}

int takeVX(ByteCursor& cursor)
{
    if (failed())
        return 0;
    size_t length = cursor.pos < cursor.end ? vxLength(cursor.pos) : 2;
    const unsigned char* b = cursorTake(cursor, length);
    return b ? vxValue(b) : 0;
}

char* takeS0(ByteCursor& cursor)
{
    if (failed())
        return nullptr;
    size_t length = paddedStringLength(cursor.pos, size_t(cursor.end - cursor.pos));
    if (length == 0) {
        markReadFailed();
        return nullptr;
    }
    const unsigned char* start = cursor.pos;
    if (start[0] != 0) {
        // Allocate before moving so a failed allocation leaves the cursor in place.
        char* text = static_cast<char*>(malloc(length));
        // The take can still fail after the zero byte was found, when the pad byte would lie
        // beyond the block; the copy is then released.
        if (!text || !cursorTake(cursor, length)) {
            free(text);
            markReadFailed();
            return nullptr;
        }
        memcpy(text, start, length);
        return text;
    }
    // An empty string still occupies its zero and pad bytes. Null is returned with or without a
    // failure, so callers must look at readCount().
    cursorTake(cursor, length);
    return nullptr;
}

// The result is dropped because a skip past the end shows in the counter, which countLwobPolygons
// checks after each record.
void takeSkip(ByteCursor& cursor, size_t n)
{
    cursorTake(cursor, n);
}
