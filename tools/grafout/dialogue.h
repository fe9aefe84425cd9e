// The correction dialogue, one for both kinds of picture: on a picture whose
// decoding left a message the user changes the byte at the fault offset the
// decoder recorded, sees the picture decoded again at once, lets a search
// find a value that gives the expected size, accepts a strip's dirty gap or
// picks another error level for the picture. Works through the screen and
// decoder interfaces only; the changed byte is the decoder's own copy, the
// file is never changed.
#pragma once

namespace geos {
class PictureDecoder;
}  // namespace geos

namespace geos::grafout {

class PictureScreen;

// Returns 4 (decode again), 0 (accept the picture as decoded, after the gap
// key) or the level 1 to 3 chosen for this picture.
int CorrectionDialogue(PictureDecoder& picture, PictureScreen& screen);

}  // namespace geos::grafout
