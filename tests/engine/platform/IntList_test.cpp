// The int-list form of the profile. The exact text matters: profiles written
// by earlier builds and by the tools must keep reading the same.

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/store/IntList.h"
#include "engine/platform/store/MemoryStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Drives the list text form from two tables, one of lists paired with their exact text and one of
// texts that must be refused. Both tables serve the bare text functions first and then reads
// through a MemoryStore, so a new row is tested at each level. Captured log lines show that an
// absent key stays silent while a malformed entry is reported as well as thrown.
struct ListText {
	std::vector<int> list;
	std::string text;
};

const std::vector<ListText> listTexts = {
	{{}, R"({"list":[]})"},
	{{2, 7}, R"({"list":[2,7]})"},
	{{0, 3, 5}, R"({"list":[0,3,5]})"},
	{{INT_MIN, -1, INT_MAX}, R"({"list":[-2147483648,-1,2147483647]})"},
};

TEST(IntList, TextIsCompactJsonAndParsesBack)
{
	for(const ListText &entry : listTexts)
	{
		EXPECT_EQ(IntListText(entry.list), entry.text);
		EXPECT_EQ(ParseIntList(entry.text), entry.list) << entry.text;
	}
	// Another tool's pretty-printing says the same list.
	EXPECT_EQ(ParseIntList("{ \"list\" : [ 1,\n 2 ] }\n"), std::vector<int>({1, 2}));
}

// Whole numbers are refused too when written as 1.0 or 1e2. 2147483648 and -2147483649 lie one
// past INT_MAX and INT_MIN, and 18446744073709551616 is 2^64, too big even for an unsigned 64-bit
// integer.
const std::vector<std::string> notLists = {
	"",
	"not json",
	R"({"list":[1,2])",
	R"({"list":[]} trailing)",
	"[1,2]",
	"{}",
	R"({"lists":[1]})",
	R"({"list":null})",
	R"({"list":{"0":1}})",
	R"({"list":"1,2"})",
	R"({"list":[1.5]})",
	R"({"list":[1.0]})",
	R"({"list":[1e2]})",
	R"({"list":["1"]})",
	R"({"list":[true]})",
	R"({"list":[null]})",
	R"({"list":[[1]]})",
	R"({"list":[2147483648]})",
	R"({"list":[-2147483649]})",
	R"({"list":[18446744073709551616]})",
	R"({"list":[1],"version":2})",
};

TEST(IntList, ParseRefusesEverythingElse)
{
	for(const std::string &text : notLists)
		EXPECT_EQ(ParseIntList(text), std::nullopt) << text;
}

TEST(IntList, AbsentListReadsAsTheDefaultWithoutWritingIt)
{
	MemoryStore store;
	LogCapture capture;
	// One key serves all the rows: had the first read stored its empty default, the second would
	// return {} instead of {2,7}.
	for(const ListText &entry : listTexts)
		EXPECT_EQ(ReadIntList(store, "levels", entry.list), entry.list);
	EXPECT_FALSE(store.HasKey("levels"));
	EXPECT_TRUE(capture.Lines().empty());
}

TEST(IntList, WriteReplacesTheWholeEntry)
{
	MemoryStore store;
	for(const ListText &entry : listTexts)
	{
		WriteIntList(store, "skins", entry.list);
		EXPECT_EQ(store.GetString("skins", ""), entry.text);
		// {99} is in no row, so falling back to the default cannot pass for a real read.
		EXPECT_EQ(ReadIntList(store, "skins", {99}), entry.list);
	}
}

TEST(IntList, EntryNotInTheFormThrowsAndNamesTheKey)
{
	for(const std::string &text : notLists)
	{
		SCOPED_TRACE(text);
		MemoryStore store;
		store.SetString("levels", text);
		// A new capture for each text keeps earlier rows out of the count of one below.
		LogCapture capture;
		EXPECT_THROW(ReadIntList(store, "levels", {1}), GameError);
		EXPECT_EQ(capture.Count("'levels'"), 1);
		// The bad entry stays for someone to look at.
		EXPECT_EQ(store.GetString("levels", "gone"), text);
	}

	// A value of another kind is no list either.
	MemoryStore store;
	store.SetInt("levels", 3);
	EXPECT_THROW(ReadIntList(store, "levels", {1}), GameError);
	EXPECT_EQ(store.GetInt("levels"), 3);
	try
	{
		ReadIntList(store, "levels", {1});
		ADD_FAILURE() << "no GameError";
	}
	catch(const GameError &error)
	{
		EXPECT_NE(std::string(error.what()).find("'levels'"), std::string::npos) << error.what();
	}
}

} // namespace
} // namespace engine::test
