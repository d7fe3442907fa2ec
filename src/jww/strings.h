// Text conversion and the archive-string form of JWW files: a length prefix
// followed by code page 932 bytes, or by UTF-16 code units after the marker
// bytes FF FE FF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "jww/records.h"
#include "platform/utf8.h"

namespace jww {

class JwwIn;
class JwwOut;
class TJwwData;

// Code page 932 bytes to text; the text ends before the first NUL.
JString DecodeAnsiBytes(const uint8_t* p, size_t n);
// UTF-16LE bytes to text; the text ends before the first NUL.
JString DecodeUtf16Bytes(const uint8_t* p, size_t n);
// Text to code page 932 bytes; characters the code page lacks become "?".
std::string EncodeAnsiBytes(const JString& s);
JString RemoveControlChars(const JString& s);
bool IsFiniteNumber(double v);

JString ReadArchiveString(TJwwData& doc, JwwIn& in);
JString ReadCleanString(TJwwData& doc, JwwIn& in);
// The same into a string already at hand, which keeps its room.
void ReadArchiveStringInto(TJwwData& doc, JwwIn& in, JString& out);
void ReadCleanStringInto(TJwwData& doc, JwwIn& in, JString& out);
void DecodeAnsiBytesInto(const uint8_t* p, size_t n, JString& out);
void DecodeUtf16BytesInto(const uint8_t* p, size_t n, JString& out);
void EncodeAnsiBytesInto(const JString& s, std::string& out);
// Writes s in the form that bit 0x20 of doc.FileOutOpt selects.
void WriteArchiveString(const TJwwData& doc, JwwOut& out, const JString& s);

// UTF-8 for the command line and logs (JString is UTF-16).
using platform::FromUtf8;
using platform::IsUtf8;
using platform::ToUtf8;
using platform::Utf8Step;
// Shorthand for ASCII literals in code.
JString Ascii(const char* s);

}  // namespace jww
