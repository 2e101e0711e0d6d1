/*
 * Checks that a document written in pieces comes out the same, byte for byte, as the JSON
 * library's dump of the whole. Each sample document is cut up at random: some containers are
 * opened and closed by hand, others handed over complete, and the stream's text is compared with
 * the dump. Further tests cover the block buffering, where text reaches the stream only when a
 * block fills or the writer is flushed or destroyed, and the refusal of calls in an order that
 * would not give valid JSON.
 */
#include "sim/io/json_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace chainrig {
namespace {

using nlohmann::ordered_json;

std::string Whole(const ordered_json& doc) {
  // The replace handler puts a replacement character where bytes are not valid UTF-8. The default
  // handler would throw on the awkward document.
  return doc.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

// Writes the value through the writer, opening some objects and arrays by hand and handing
// others over whole, as the draws decide.
void Piecewise(sim::JsonWriter& writer, const ordered_json& value, std::mt19937& draws) {
  // About two containers in three are opened by hand. Plain values stop the test before a draw is
  // taken, so they do not use up random numbers.
  const bool byHand = (value.is_object() || value.is_array()) && draws() % 3 != 0;
  if (!byHand) {
    // Half of the objects handed over whole go in as members between a hand-written begin and end,
    // which must give the same text as Value.
    if (value.is_object() && draws() % 2 == 0) {
      writer.BeginObject();
      writer.Members(value);
      writer.End();
    } else {
      writer.Value(value);
    }
    return;
  }
  if (value.is_object()) {
    writer.BeginObject();
    for (const auto& [key, member] : value.items()) {
      writer.Key(key);
      Piecewise(writer, member, draws);
    }
  } else {
    writer.BeginArray();
    for (const ordered_json& element : value) {
      Piecewise(writer, element, draws);
    }
  }
  writer.End();
}

std::vector<ordered_json> Documents() {
  ordered_json nested = ordered_json::parse(R"({
    "format": "x", "version": 1, "empty": {}, "none": [], "null": null, "t": true,
    "numbers": [0, -1, 1.5, 1e-300, 123456789012, -0.0, 0.1, 29.97],
    "deep": {"a": [{"b": [[], {}, [1, [2, {"c": {}}]]]}], "d": {"e": {"f": "g"}}},
    "items": [{"id": 1, "layers": []}, {"id": 2, "layers": [{"name": "L", "streams": {}}]}]
  })");
  ordered_json awkward = ordered_json::object();
  awkward["quote \" and \\ and \r\n\t\x01"] = "tab\there";
  // The lengths are explicit: ten characters and two stray bytes make 12.
  awkward[std::string("not UTF-8 \xff\xfe", 12)] = std::string("bad \xc3 byte", 10);
  awkward["unicode \xe2\x82\xac"] = ordered_json::array({std::string("\xf0\x9f\x8e\xa8"), ""});
  return {nested,
          awkward,
          ordered_json::object(),
          ordered_json::array(),
          ordered_json(3.25),
          ordered_json("text"),
          ordered_json::array({ordered_json::object()})};
}

TEST(JsonWriter, WritesByteForByteWhatTheWholeDocumentDumpsHowEverItIsCut) {
  // A fixed seed gives the same cuts on every run, so a failure can be repeated. The generator
  // runs on across documents and cuts, so the 20 cuts of a document are drawn separately.
  std::mt19937 draws(7);
  for (const ordered_json& doc : Documents()) {
    for (int cut = 0; cut < 20; ++cut) {
      std::ostringstream out;
      {
        // The inner scope ends the writer before the text is read. There is no Flush here, so the
        // destructor must hand on what is still held.
        sim::JsonWriter writer(out);
        Piecewise(writer, doc, draws);
        writer.Raw("\n");
      }
      EXPECT_EQ(out.str(), Whole(doc) + "\n") << "cut " << cut << " of " << Whole(doc);
    }
  }
}

TEST(JsonWriter, CountsItsBytesAndHandsThemOnInBlocks) {
  std::ostringstream out;
  sim::JsonWriter writer(out);
  writer.BeginArray();
  for (int i = 0; i < 20000; ++i) {
    writer.Value(ordered_json::object({{"index", i}, {"text", "some text to fill the block"}}));
  }
  writer.End();
  // Counts what was written, including what is still held, so it exceeds the stream's size until
  // the flush.
  const std::uint64_t bytes = writer.Bytes();
  EXPECT_LT(out.str().size(), bytes) << "the last block is still held";
  EXPECT_GT(out.str().size(), 0u) << "full blocks are handed on";
  writer.Flush();
  EXPECT_EQ(out.str().size(), bytes);
}

TEST(JsonWriter, RefusesTextThatWouldNotBeJson) {
  std::ostringstream out;
  sim::JsonWriter writer(out);
  // Nothing is open yet, so there is nothing to end and no object to hold a key.
  EXPECT_THROW(writer.End(), std::logic_error);
  EXPECT_THROW(writer.Key("a"), std::logic_error);
  writer.BeginObject();
  // A refused call must leave the writer as it was: the same writer goes on after each throw, and
  // the final text shows no trace of the refused calls.
  EXPECT_THROW(writer.Value(1), std::logic_error) << "a member needs its key";
  writer.Key("a");
  EXPECT_THROW(writer.Key("b"), std::logic_error) << "a key needs its value";
  EXPECT_THROW(writer.End(), std::logic_error);
  writer.Value(1);
  writer.End();
  writer.Flush();
  EXPECT_EQ(out.str(), "{\n  \"a\": 1\n}");
}

}  // namespace
}  // namespace chainrig
