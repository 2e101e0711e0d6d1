/*
 * Holds a JSON reader to the exact words of its refusals. Raw text goes through ParseDocument,
 * which refuses bad syntax, numbers out of range and nesting that is too deep; values already
 * parsed are read through JsonField, whose getters refuse a wrong type or range. Refusal runs
 * either sort of read and turns its outcome into one string for the tables to compare. The
 * document's kind decides both the type of error thrown and the name given to the top of the
 * document, so the same case can be run as a scene and as a dump.
 */
#include "sim/io/json_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/model/number_text.h"

namespace chainrig {
namespace {

using nlohmann::json;
using sim::DocumentKind;
using sim::JsonField;

// What the reader refuses, as "field: problem", with the error of the document's kind; or
// "accepted".
std::string Refusal(DocumentKind kind, const std::function<void()>& read) {
  try {
    read();
  } catch (const sim::SceneError& e) {
    // The prefix appears when the error's type does not fit the kind, so the right message thrown
    // as the wrong type still differs from the expected text. Exceptions of other types pass
    // through and fail the test.
    return (kind == DocumentKind::kScene ? "" : "(as a scene) ") + std::string(e.what());
  } catch (const sim::DumpError& e) {
    return (kind == DocumentKind::kDump ? "" : "(as a dump) ") + std::string(e.what());
  }
  return "accepted";
}

std::string Parsed(const std::string& text, DocumentKind kind) {
  return Refusal(kind, [&] { sim::ParseDocument(text, kind); });
}

// The document built in the same pass as the checks is the library's own, number types and all.
TEST(JsonReader, ParsesAsTheLibraryDoes) {
  // 18446744073709551615 fits an unsigned 64-bit integer but no signed one, 1.0 must stay a
  // floating-point number, and "a" comes twice, where the library keeps the last.
  const std::string text =
      R"({"b": [1, -2, 18446744073709551615, 1.0, 2.5e-3, true, null, "\u00e9\n", {}, []],
          "a": {"x": {"y": [[0]]}}, "a": {"again": 1}, "": ""})";
  // Dumps are compared because the library's == takes 1 and 1.0 as equal, which would hide a
  // changed number type.
  EXPECT_EQ(sim::ParseDocument(text, DocumentKind::kScene).dump(), json::parse(text).dump());
  EXPECT_EQ(sim::ParseDocument("7", DocumentKind::kDump).dump(), "7");
}

TEST(JsonReader, TextFaultsNameTheDocumentOrTheField) {
  // The deepest text still taken: 20 arrays, by the limit the messages tell. One bracket more puts
  // the refused array at level 21, after twenty steps of [0]. Under items[1] the layers array is
  // already level 4, so there seventeen steps reach level 21.
  const std::string deepest =
      std::string(sim::kMaxNesting, '[') + std::string(sim::kMaxNesting, ']');
  const struct {
    DocumentKind kind;
    std::string text;
    std::string refusal;
  } cases[] = {
      {DocumentKind::kScene,
       "{\"a\": ", "scene: not valid JSON at line 1, column 7: the text ends early"},
      {DocumentKind::kDump,
       "{\"a\": ", "dump: not valid JSON at line 1, column 7: the text ends early"},
      {DocumentKind::kDump, "{\n \"a\": \x01}",
       "dump: not valid JSON at line 2, column 7, at the byte 0x01"},
      {DocumentKind::kScene, R"({"a": [1, {"b": 1e400}]})",
       "a[1].b: the number 1e400 is beyond the range of numbers"},
      {DocumentKind::kDump, "[0, -1e999]",
       "dump[1]: the number -1e999 is beyond the range of numbers"},
      {DocumentKind::kScene, deepest, "accepted"},
      {DocumentKind::kScene, "[" + deepest + "]",
       "scene[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper than 20 "
       "levels of arrays and objects"},
      {DocumentKind::kDump, R"({"items": [0, {"layers": )" + deepest + "}]}",
       "items[1].layers[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper than 20 "
       "levels of arrays and objects"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parsed(c.text, c.kind), c.refusal) << c.text.substr(0, 60);
  }
}

// Every getter names the full path of the value it refuses, the document at the top.
TEST(JsonReader, RefusalsNameTheFieldInEitherDocument) {
  const json doc = json::parse(R"({
    "comps": [{"name": "Main", "width": 0.5, "rate": 1000, "when": -1, "on": 1,
               "at": [1], "color": [1, 2, 256], "nul": "a\u0000b"}],
    "x": null, "top": 5})");
  using Read = std::function<void(const JsonField&)>;
  const auto comp = [](const JsonField& root) { return root.Member("comps").At(0); };
  const struct {
    Read read;
    const char* refusal;
  } cases[] = {
      {[](const JsonField& r) { r.Member("missing"); }, "missing: missing"},
      {[&](const JsonField& r) { comp(r).Member("name").Member("x"); },
       "comps[0].name: must be an object"},
      {[](const JsonField& r) { r.Member("top").At(0); }, "top: must be an array"},
      {[](const JsonField& r) { r.At(0); }, "@: must be an array"},
      {[&](const JsonField& r) { comp(r).Member("width").Whole(1, 30000); },
       "comps[0].width: 0.5 is outside 1 to 30000"},
      {[&](const JsonField& r) {
         comp(r).Member("rate").Ranged(sim::kMinFrameRate, sim::kMaxFrameRate);
       },
       "comps[0].rate: 1000 is outside 1 to 999"},
      {[&](const JsonField& r) { comp(r).Member("when").Time(0); },
       "comps[0].when: -1 s is outside the host's times, 0 to 2147483647 s"},
      {[&](const JsonField& r) { comp(r).Member("when").Positive(); },
       "comps[0].when: must be above 0"},
      {[&](const JsonField& r) { comp(r).Member("on").Flag(); },
       "comps[0].on: must be true or false"},
      {[&](const JsonField& r) { comp(r).Member("name").Number(); },
       "comps[0].name: must be a number"},
      {[&](const JsonField& r) { comp(r).Member("width").Text(); },
       "comps[0].width: must be a string"},
      {[&](const JsonField& r) { comp(r).Member("at").Point(); },
       "comps[0].at: must hold 2 or 3 numbers"},
      {[&](const JsonField& r) { comp(r).Member("color").Channels(false); },
       "comps[0].color[2]: 256 is outside 0 to 255"},
      {[&](const JsonField& r) { comp(r).Member("nul").Name(); },
       "comps[0].nul: holds a NUL character, which would end the name for the host"},
      {[](const JsonField& r) {
         // OptionalNotNull must take the null as absent, Optional must hand it out, and Optional
         // on a missing field must give nothing. Fail is reached when one of these does not hold.
         if (r.OptionalNotNull("x") || !r.Optional("x") || r.Optional("y")) r.Fail("wrong");
       },
       "accepted"},
      {[](const JsonField& r) {
         // Guard turns an error of the model into one of the document, told at the field it was
         // called on. The code 1 does not show in the message.
         r.Guard([]() -> int { throw sim::ProjectError(1, "the model says no"); });
       },
       "@: the model says no"},
  };
  for (const DocumentKind kind : {DocumentKind::kScene, DocumentKind::kDump}) {
    // A case that starts with '@' is told at the top of the document: "@: must be an array" is
    // expected as "scene: must be an array", then as "dump: must be an array". Deeper paths read
    // the same in both.
    const std::string top = kind == DocumentKind::kScene ? "scene" : "dump";
    for (const auto& c : cases) {
      std::string want = c.refusal;
      if (want.front() == '@') {  // the document's name
        want.replace(0, 1, top);
      }
      EXPECT_EQ(Refusal(kind, [&] { c.read(JsonField(doc, kind)); }), want);
    }
  }
  // One byte past the limit, 260 against 259. The third argument of JsonField names the value, so
  // the path starts at "n" and not at the document.
  const json name = std::string(sim::kMaxNameLength + 1, 'n');
  EXPECT_EQ(
      Refusal(DocumentKind::kScene, [&] { JsonField(name, DocumentKind::kScene, "n").Name(); }),
      "n: is 260 bytes long; the host holds names of at most 259 bytes");
}

// A scene refuses a field it does not know with the nearest known one; a dump passes over it.
TEST(JsonReader, UnknownFieldsAreRefusedInScenesOnly) {
  const json doc = json::parse(R"({"comps": [{"Nme": 1, "width": 2}]})");
  const auto read = [&](DocumentKind kind) {
    return Refusal(kind, [&] {
      // A known field may be missing: "height" is absent and the dump is still accepted. "Nme" is
      // the one name outside the list.
      JsonField(doc, kind).Member("comps").At(0).KnownFields({"name", "width", "height"});
    });
  };
  EXPECT_EQ(read(DocumentKind::kScene),
            "comps[0].Nme: unknown field; did you mean \"name\"? (the fields here: name, width, "
            "height)");
  EXPECT_EQ(read(DocumentKind::kDump), "accepted");
}

TEST(JsonReader, NumbersShowTheSameInEveryMessage) {
  // Minus zero loses its sign, and 0.1 + 0.2 keeps 17 digits because fewer would show it as 0.3.
  const struct {
    double v;
    const char* text;
  } cases[] = {{30000, "30000"},
               {-0.0, "0"},
               {0.5, "0.5"},
               {1e-9, "1e-09"},
               {1e308, "1e+308"},
               {1e15, "1e+15"},
               {2147483647, "2147483647"},
               {0.1 + 0.2, "0.30000000000000004"}};
  for (const auto& c : cases) {
    EXPECT_EQ(sim::NumberText(c.v), c.text);
  }
}

}  // namespace
}  // namespace chainrig
