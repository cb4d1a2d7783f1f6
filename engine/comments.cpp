/*
 * Makes the UTF-16 texts that go out as comments: fixed keys, chapter marks, genre names, and tag
 * bytes decoded from UTF-8 or the ANSI code page. Text made here from plain characters is widened
 * by Ascii, while bytes from outside are cut at the first zero and go through the platform's
 * decoder. The functions don't call SendComment themselves: a caller builds a text and then passes
 * it on. Nothing changes after it is built, the genre table included, so there is no order of
 * calls to keep.
 */
#include "engine/comments.h"

#include <array>
#include <cstdio>

#include "platform/core/text.h"

namespace engine {
namespace {

// Widens each char on its own, with no decoding, so it is right for values below 0x80 only. Where
// char is signed, a byte 0xE9 would become 0xFFE9. The genre names and the formatted chapter texts
// keep to that range; bytes from a medium belong in Utf8ToText or AnsiToText.
std::u16string Ascii(std::string_view text) { return {text.begin(), text.end()}; }

// The ID3v1 genres, with the extensions that players commonly add after the first 80.
constexpr std::array<std::string_view, 126> kGenres = {"Blues",
                                                       "Classic Rock",
                                                       "Country",
                                                       "Dance",
                                                       "Disco",
                                                       "Funk",
                                                       "Grunge",
                                                       "Hip-Hop",
                                                       "Jazz",
                                                       "Metal",
                                                       "New Age",
                                                       "Oldies",
                                                       "Other",
                                                       "Pop",
                                                       "R&B",
                                                       "Rap",
                                                       "Reggae",
                                                       "Rock",
                                                       "Techno",
                                                       "Industrial",
                                                       "Alternative",
                                                       "Ska",
                                                       "Death Metal",
                                                       "Pranks",
                                                       "Soundtrack",
                                                       "Euro-Techno",
                                                       "Ambient",
                                                       "Trip-Hop",
                                                       "Vocal",
                                                       "Jazz+Funk",
                                                       "Fusion",
                                                       "Trance",
                                                       "Classical",
                                                       "Instrumental",
                                                       "Acid",
                                                       "House",
                                                       "Game",
                                                       "Sound Clip",
                                                       "Gospel",
                                                       "Noise",
                                                       "AlternRock",
                                                       "Bass",
                                                       "Soul",
                                                       "Punk",
                                                       "Space",
                                                       "Meditative",
                                                       "Instrumental Pop",
                                                       "Instrumental Rock",
                                                       "Ethnic",
                                                       "Gothic",
                                                       "Darkwave",
                                                       "Techno-Industrial",
                                                       "Electronic",
                                                       "Pop-Folk",
                                                       "Eurodance",
                                                       "Dream",
                                                       "Southern Rock",
                                                       "Comedy",
                                                       "Cult",
                                                       "Gangsta",
                                                       "Top 40",
                                                       "Christian Rap",
                                                       "Pop/Funk",
                                                       "Jungle",
                                                       "Native American",
                                                       "Cabaret",
                                                       "New Wave",
                                                       "Psychadelic",
                                                       "Rave",
                                                       "Showtunes",
                                                       "Trailer",
                                                       "Lo-Fi",
                                                       "Tribal",
                                                       "Acid Punk",
                                                       "Acid Jazz",
                                                       "Polka",
                                                       "Retro",
                                                       "Musical",
                                                       "Rock & Roll",
                                                       "Hard Rock",
                                                       "Folk",
                                                       "Folk-Rock",
                                                       "National Folk",
                                                       "Swing",
                                                       "Fast Fusion",
                                                       "Bebob",
                                                       "Latin",
                                                       "Revival",
                                                       "Celtic",
                                                       "Bluegrass",
                                                       "Avantgarde",
                                                       "Gothic Rock",
                                                       "Progressive Rock",
                                                       "Psychedelic Rock",
                                                       "Symphonic Rock",
                                                       "Slow Rock",
                                                       "Big Band",
                                                       "Chorus",
                                                       "Easy Listening",
                                                       "Acoustic",
                                                       "Humour",
                                                       "Speech",
                                                       "Chanson",
                                                       "Opera",
                                                       "Chamber Music",
                                                       "Sonata",
                                                       "Symphony",
                                                       "Booty Bass",
                                                       "Primus",
                                                       "Porn Groove",
                                                       "Satire",
                                                       "Slow Jam",
                                                       "Club",
                                                       "Tango",
                                                       "Samba",
                                                       "Folklore",
                                                       "Ballad",
                                                       "Power Ballad",
                                                       "Rhythmic Soul",
                                                       "Freestyle",
                                                       "Duet",
                                                       "Punk Rock",
                                                       "Drum Solo",
                                                       "A capella",
                                                       "Euro-House",
                                                       "Dance Hall"};

}  // namespace

// An empty target is allowed and means that nobody listens, so callers needn't check first. The
// comment is passed as a view of the caller's characters, which must stay alive during the call.
void SendComment(const CommentTarget& target, std::u16string_view comment) {
  if (target) target(comment);
}

// The views point to literals and never expire. These keys come without the equals sign, unlike
// the one from ChapterNameKey, so the two can't be joined to a value in the same way.
std::u16string_view PlayerComment(CommentCode code) {
  switch (code) {
    case CommentCode::Title: return u"TITLE";
    case CommentCode::Author: return u"AUTHOR";
    case CommentCode::Copyright: return u"COPYRIGHT";
  }
  // Reached only by a value that is none of the cases above, and gives an empty key.
  return {};
}

// The key ends in its equals sign, so the chapter's name can be appended directly. Number 3 gives
// "CHAPTER03NAME=" and 12 gives "CHAPTER12NAME="; 123 keeps all its digits, as the width of two is
// a minimum.
std::u16string ChapterNameKey(int number) {
  // The longest int takes 11 characters, which makes 24 with the fixed text and the closing zero,
  // so nothing is cut.
  char text[32];
  std::snprintf(text, sizeof text, "CHAPTER%02dNAME=", number);
  return Ascii(text);
}

// `divisor` is how many units of `time` make a millisecond. With a divisor of 10000, a time of
// 37234560000 is 3723456 ms, and chapter 1 reads "CHAPTER01=01:02:03.456". `time` is expected not
// to be negative, because the remainders keep its sign and would print it inside the fields.
std::u16string BuildChapter(int number, int64_t time, int64_t divisor) {
  // A divisor of 0 gives the time 0 instead of a division by zero. The division rounds down, so a
  // part of a millisecond is lost.
  const int64_t ms = divisor ? time / divisor : 0;
  char text[64];
  // Minutes and seconds wrap at 60, but hours don't: 100 hours print as three digits. The casts
  // are there because int64_t may be a plain long, while the format asks for long long. The
  // longest numbers still fit in the 64 characters.
  std::snprintf(text, sizeof text, "CHAPTER%02d=%02lld:%02lld:%02lld.%03lld", number,
                static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return Ascii(text);
}

// Maps the genre byte of a tag to its name by position: 0 is "Blues", 17 is "Rock". The order of
// kGenres is therefore fixed, and new names can only go at the end.
std::u16string_view ID3v1_Genre(int index) {
  // Filled by the first call and kept from then on, so the returned views stay valid for later
  // use. The language makes this happen once even when several threads call at the same time.
  static const auto texts = [] {
    std::array<std::u16string, kGenres.size()> all;
    for (size_t i = 0; i < kGenres.size(); ++i) all[i] = Ascii(kGenres[i]);
    return all;
  }();
  // Numbers beyond the table, from 126 up, give an empty text, as does a negative one. std::ssize
  // is signed, so the comparison with an int doesn't turn a negative index into a huge one.
  if (index < 0 || index >= std::ssize(texts)) return {};
  return texts[static_cast<size_t>(index)];
}

namespace {

// Tag fields of fixed size are often filled up with zeros: the bytes of "AB", a zero and "C" give
// "AB", and whatever follows the zero is ignored. The result is a view into `bytes`, not a copy.
std::string_view UpToZero(Bytes bytes) {
  const std::string_view text = AsChars(bytes);
  // Without a zero, find returns npos, and substr then takes the whole text.
  return text.substr(0, text.find('\0'));
}

}  // namespace

// Cutting before decoding splits no character, since UTF-8 uses a zero byte for nothing but the
// character zero. Text in UTF-16 can't come this way: its Latin letters contain zero bytes, and it
// would end after the first one. The result owns its characters, so `bytes` may go away
// afterwards.
std::u16string Utf8ToText(Bytes bytes) {
  return platform::Decode(UpToZero(bytes), platform::CodePage::Utf8);
}

// The same cut as in Utf8ToText, but the bytes are read in the ANSI code page, so the caller must
// know which encoding a field has; nothing here detects it.
std::u16string AnsiToText(Bytes bytes) {
  return platform::Decode(UpToZero(bytes), platform::CodePage::Ansi);
}

}  // namespace engine
