// Assembly of every expression text the rig installs: header comment, optional prelude of
// variable declarations, body. Pure: no host calls.
//
// Every function that builds text returns std::nullopt when the result would not fit the host
// buffer it is meant for. Texts are never cut: a cut name or a cut body would still parse but do
// the wrong thing. Callers turn std::nullopt into a host error code and stop their chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chainrig {

// Buffer sizes, terminating zero included.
inline constexpr std::size_t kPreludeBufferSize = 256;
inline constexpr std::size_t kRevealPreludeBufferSize = 512;
inline constexpr std::size_t kExpressionBufferSize = 4096;

// "/* <effect name>, v<version text>. <rights notice> */"
std::string ExpressionHeader();

// The content of a double-quoted string literal that evaluates to `text`: backslash, double
// quote, CR, LF, tab and every other control character become escape sequences, as do the
// UTF-8 encoded line and paragraph separators, so no name can end the literal or the line.
std::string EscapeStringLiteral(std::string_view text);

// Preludes: one "var NAME = VALUE;" line per variable, each ended by a single CR.

// var numSegs
std::optional<std::string> PreludeNumSegs(std::int32_t numSegs);

// var numSegs, motionPathLayerName, effectName
std::optional<std::string> PreludeSegmentScale(std::int32_t numSegs,
                                               std::string_view motionPathLayerName,
                                               std::string_view effectName);

// var motionPathLayerName, effectName
std::optional<std::string> PreludeMaterial(std::string_view motionPathLayerName,
                                           std::string_view effectName);

// var effectName (the corner-pin effect's match name)
std::optional<std::string> PreludeCornerPin(std::string_view effectName);

// var startKeyIndex, compName, motionPathLayerName, lastSegRevealDur
std::optional<std::string> PreludeReveal(std::int32_t startKeyIndex, std::string_view compName,
                                         std::string_view motionPathLayerName,
                                         std::int32_t lastSegRevealDur);

// header, CR, body, ";"
std::optional<std::string> ComposeExpression(std::string_view body);

// header, CR, prelude, CR, body, ";"
// Deliberately not an optional prelude: a failed prelude must not turn into "no prelude".
std::optional<std::string> ComposeExpression(std::string_view prelude, std::string_view body);

// As ComposeExpression, or none when the prelude itself did not fit: the one way a failed
// prelude reaches a text.
std::optional<std::string> ComposeWithPrelude(const std::optional<std::string>& prelude,
                                              std::string_view body);

}  // namespace chainrig
