// What the parts of the scene-file reader share: the cursor over the text with its checked
// number reads (text.cpp), and the readers of motion and envelope blocks in their
// three layouts (motion.cpp).
#pragma once

#include "lightwavescene/lightwavescene.h"

#include <string>
#include <vector>

namespace lws {

// ---- The cursor (text.cpp) ----

// Walks the text word by word and keeps the line number for messages.
struct Cursor {
    const std::string& text;
    std::size_t at = 0;
    int line = 1;
    std::size_t lineStart = 0;  // where the current line begins
};

void skipSpace(Cursor& c);
bool nextWord(Cursor& c, std::string& word);
bool peekWord(const Cursor& c, std::string& word);
// The rest of the current line, without its surrounding blanks (names, paths).
std::string restOfLine(Cursor& c);
// A finite number, written as a whole word.
bool nextNumber(Cursor& c, double& value);
void moveTo(Cursor& c, const Cursor& to);
// After a block that failed on a line after the keyword's (floor: just past the keyword), puts
// the cursor back at the start of that line, so that the keyword loop reads its keyword again.
void backToLineStart(Cursor& c, std::size_t floor);

// Whether a group of numbers filled its line: too few (or a word among them), or more on the line.
enum class LineFit { Fits, Short, Long };

// count numbers, all on the line of the first, and nothing after them on that line. A short
// line leaves the cursor on whatever came instead (or at the end of the text), so that a
// message names the line it is on.
LineFit readNumberLine(Cursor& c, int count, double* values);
// A whole number within [low, high] alone on its line.
bool readCountLine(Cursor& c, double low, double high, int& value);
// The block's lines are over: the text ends or a keyword follows, not another number.
bool atBlockEnd(const Cursor& c);
// The most keys the rest of the text can hold when each takes `numbers` numbers of at least
// two characters: a count beyond that is a lie.
double mostKeys(const Cursor& c, int numbers);
// ", found more on its line" for a line with too much on it, else nothing.
std::string onItsLine(LineFit fit);

// ---- Motion and envelope blocks (motion.cpp) ----

// How a block holds its numbers: 5.x frame keys (times in frames, angles in degrees), 5.6
// per-channel keys (seconds, degrees) or 6.x envelopes (seconds, radians).
enum class Layout { FrameKeys, PerChannel, Envelopes };

// The first span code and behaviour code of a block that the reader did not know (line 0:
// none); each is read as its nearest meaning, linear and constant.
struct UnknownCodes {
    int shapeLine = 0;
    double shape = 0;
    int behaviorLine = 0;
    double behavior = 0;
};

struct BlockRead {
    Motion motion;  // keys in time order, in the layout's units
    Layout layout = Layout::Envelopes;
    bool plainValue = false;  // a number on the keyword's line, in the file's plain units
    UnknownCodes unknown;
};

// After a motion keyword ("ObjectMotion", "LightMotion", "CameraMotion"): the block in whichever
// layout fits. perChannelFirst breaks a tie between two failures in favour of the 5.6 layout's
// message (the file's version says 5.6). False with the line and what was expected; the cursor
// is then on the line that failed.
bool readMotionBlock(Cursor& c, BlockRead& block, LineError& failure, bool perChannelFirst);

// After a keyword whose value may be animated: a number on the keyword's line, or
// "(envelope)" and an envelope block in the file's layout. The value is channel 0 of the block.
bool readValueBlock(Cursor& c, BlockRead& block, LineError& failure, bool perChannelFirst);

// Multiplies a key's value and whatever of its parameters is in value units: the tangents of
// Hermite and 1-D Bezier keys, the value offsets of 2-D Bezier handles.
void scaleEnvelopeValues(Envelope& envelope, double factor);
// Key times from frames into seconds (5.x keys carry no tangents or handles to convert).
void framesToSeconds(Envelope& envelope, double framesPerSecond);

// ---- Parents, targets and the order of evaluation (hierarchy.cpp) ----

// A parent or a target as the file names it, resolved once every item is known.
struct ItemReference {
    int line = 0;          // 0: none given
    std::string keyword;   // "ParentItem", "ParentObject", "TargetItem", "TargetObject"
    std::string text;      // the reference as written
};

struct ItemLinks {
    ItemReference parent, target;
};

// Sets every item's parent and target from links (one per item), cuts the loops where they
// close, and fills scene.order; each reference that names no item, and each cut, is a warning.
void linkItems(LightWaveScene& scene, const std::vector<ItemLinks>& links);

}  // namespace lws
