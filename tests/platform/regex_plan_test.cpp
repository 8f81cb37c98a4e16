#include "platform/regex_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::detail;

namespace {

const PatternFlags kStep{.caseless = false, .dotAll = true, .extended = true, .ungreedy = false, .crIsNewline = true};

struct PlanRow {
    const char* pattern;
    std::vector<std::string> finals;      // final text of each alternative
    std::vector<bool> skip;               // failed-attempt skip of each alternative
    std::vector<std::string> firstPrefixes; // prefixes of the first alternative
    std::string instrumented;             // the pattern as compiled for bounded searches
};

} // namespace

// What the plan reader proves of the cleaning chain's patterns, and how it compiles them.
TEST(RegexPlan, ChainPatterns) {
    const PlanRow rows[] = {
        {R"(<script\b[^<]*(?:(?!<\/script>)<[^<]*)*<\/script>)", {"</script>"}, {false}, {},
         R"(<script(?C)\b[^<]*(?:(?!<\/script>)<[^<]*)*<\/script>)"},
        // The blank run before ">" is taken once: \s* made possessive.
        {R"((\<script)\s*[^\>]*\>([^\<]*\<\/script>))", {"</script>"}, {true}, {"<script"},
         R"((\<script)(?C)\s*+[^\>]*\>([^\<]*\<\/script>))"},
        {R"(<[^/>]+>[ \n\r\t]*</[^>]+>)", {">"}, {true}, {"<"}, R"(<(?C)[^/>]+>[ \n\r\t]*</[^>]+>)"},
        {R"(<!--[^>]*-->)", {"-->"}, {true}, {"<!--"}, R"(<!--(?C)[^>]*-->)"},
        {R"((?iU)<(script|style)>.*</\1>)", {">"}, {true}, {"<script>", "<style>"},
         R"((?iU)<(script|style)>(?C).*</\1>)"},
        {R"(<(?:[^>=]|='[^']*'|="[^"]*"|=[^'"][^\s>]*)*>)", {">"}, {true}, {"<"},
         R"(<(?C)(?:[^>=]|='[^']*'|="[^"]*"|=[^'"][^\s>]*)*>)"},
        {R"( \s+class=[^ >]*)", {""}, {true}, {""}, R"((?C) \s+class=[^ >]*)"},
        {R"(\s+align=[^ >]*|</?span+\s+[^>]*>|&nbsp;)", {"", ">", "&nbsp;"}, {true, false, false}, {""},
         "(?C)(?:\\s+align=[^ >]*|</?span+\\s++[^>]*>|&nbsp;)"},
    };
    for (const PlanRow& r : rows) {
        const SearchPlan plan = AnalysePattern(r.pattern, kStep);
        ASSERT_TRUE(plan.known) << r.pattern;
        ASSERT_EQ(plan.alternatives.size(), r.finals.size()) << r.pattern;
        for (std::size_t i = 0; i < r.finals.size(); ++i) {
            EXPECT_EQ(plan.alternatives[i].finalLiteral, r.finals[i]) << r.pattern;
            EXPECT_EQ(plan.alternatives[i].skip, r.skip[i]) << r.pattern << " alternative " << i;
        }
        if (r.skip[0]) {
            EXPECT_EQ(plan.alternatives[0].prefixes, r.firstPrefixes) << r.pattern;
        }
        EXPECT_EQ(Instrumented(r.pattern, plan, "(?C)"), r.instrumented) << r.pattern;
    }
    // A backreference into the prefix: only the same prefix text is decided by a failure.
    EXPECT_TRUE(AnalysePattern(R"((?iU)<(script|style)>.*</\1>)", kStep).alternatives[0].prefixMustEqual);
}

// Whatever the reader does not know gives no plan, and the pattern is searched plainly.
TEST(RegexPlan, UnknownConstructsGiveNoPlan) {
    for (const char* p : {R"(\Gx)", "(*UTF)a", "a(?>b)", R"(\Qa\E)", "a # comment", R"(\x41)", "(?-i)a", "a{,2}",
                          R"((a)(?1))", "[[:alpha:]]", R"(\p{L})", "a**"})
        EXPECT_FALSE(AnalysePattern(p, kStep).known) << p;
    // An assertion before the loops would let an attempt fail without running them.
    EXPECT_FALSE(AnalysePattern(R"((?<=a)<[^>]*>)", kStep).alternatives[0].skip);
    EXPECT_FALSE(AnalysePattern(R"(<a\b[^>]*>)", kStep).alternatives[0].skip);
    // A loop taking chars that its follower could take too stays as it is.
    EXPECT_TRUE(AnalysePattern(R"(\s*[^>]*\s)", kStep).possessiveAt.empty());
    EXPECT_TRUE(AnalysePattern(R"(\s*[^>]+>)", kStep).possessiveAt.empty());
}
