// Key frames: creation by "ty", static and keyed values, mixing, writing back, key
// insertion and time shifts, and key objects with members missing.
#include "timeline/AeKeyFrames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace AE_TL;

namespace {

// Frees the whole tree through cJSON's own function, since a plain delete would leave the child
// nodes and their strings behind.
struct JsonDeleter
{
    void operator()(cJSON *node) const { cJSON_Delete(node); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// A failed parse is reported but does not stop the test. The null node is passed on, and
// createKeyFrameFromJson answers it with a null key frame.
JsonPtr parse(const std::string &text)
{
    JsonPtr node(cJSON_Parse(text.c_str()));
    EXPECT_NE(node, nullptr) << text;
    return node;
}

// The JSON tree is freed on return, so whatever a test reads from the key frame later must have
// been copied out of the tree.
std::unique_ptr<KeyFrame> fromText(const std::string &text)
{
    JsonPtr node = parse(text);
    return std::unique_ptr<KeyFrame>(createKeyFrameFromJson(node.get()));
}

// The key-frame object a key frame writes, as compact JSON text.
std::string written(const KeyFrame &keyFrame)
{
    // ToJson appends its object to an array, so a fresh array is made for each call and its first
    // child is the key frame's object.
    JsonPtr array(cJSON_CreateArray());
    keyFrame.ToJson(array.get());
    char *text = cJSON_PrintUnformatted(array->child);
    std::string result = text != nullptr ? text : "";
    // cJSON allocates the text with malloc unless its hooks are replaced, so free is the matching
    // release.
    std::free(text);
    return result;
}

// T must be the C++ type behind the key frame's value type, or the cast gives null. The reference
// points into the key frame and is valid only while the caller's unique_ptr holds it.
template<typename T>
const BaseKeyFrame<T> &typed(const std::unique_ptr<KeyFrame> &keyFrame)
{
    const auto *result = dynamic_cast<const BaseKeyFrame<T> *>(keyFrame.get());
    EXPECT_NE(result, nullptr);
    return *result;
}

} // namespace

struct EvaluationRow
{
    const char *name;
    const char *json;
    float time;
    float expected;
};

class KeyFrameEvaluation : public ::testing::TestWithParam<EvaluationRow>
{
};

TEST_P(KeyFrameEvaluation, ValueAtTime)
{
    const EvaluationRow &row = GetParam();
    auto keyFrame = fromText(row.json);
    ASSERT_NE(keyFrame, nullptr);
    // The C++ type is picked by value type rather than by the "ty" in the text: the row with "ty"
    // 10 reports value type 2 and is read as int too.
    if (keyFrame->GetValueType() == 2) {
        EXPECT_EQ(typed<int>(keyFrame).ValueAt(row.time), static_cast<int>(row.expected));
    } else {
        EXPECT_FLOAT_EQ(typed<float>(keyFrame).ValueAt(row.time), row.expected);
    }
}

// At 2.5 of 10 the float rows mix to 0.25 and the int row to 2.5, which is cut to 2; 9.9 gives 9
// where rounding would give 10. In the rows with an incomplete middle key, time 5 must still be
// halfway between the outer keys, so 0.5 shows that the key took no part.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyFrameEvaluation,
    ::testing::Values(
        EvaluationRow { "StaticFloat", R"({"ty":3,"v":0.5})", 123.0f, 0.5f },
        EvaluationRow { "StaticFloatInArray", R"({"ty":3,"v":[0.5]})", -7.0f, 0.5f },
        EvaluationRow { "LinearBeforeFirstKey", R"({"ty":3,"v":[{"ft":0,"v":0},{"ft":10,"v":1}]})",
                        -5.0f, 0.0f },
        EvaluationRow { "LinearBetweenKeys", R"({"ty":3,"v":[{"ft":0,"v":0},{"ft":10,"v":1}]})",
                        2.5f, 0.25f },
        EvaluationRow { "LinearAfterLastKey", R"({"ty":3,"v":[{"ft":0,"v":0},{"ft":10,"v":1}]})",
                        50.0f, 1.0f },
        EvaluationRow { "IntTruncates", R"({"ty":2,"v":[{"ft":0,"v":0},{"ft":10,"v":10}]})", 2.5f,
                        2.0f },
        EvaluationRow { "IntTruncatesNearEnd", R"({"ty":2,"v":[{"ft":0,"v":0},{"ft":10,"v":10}]})",
                        9.9f, 9.0f },
        EvaluationRow { "IntFromTyTen", R"({"ty":10,"v":7})", 1.0f, 7.0f },
        EvaluationRow { "KeyWithoutTimeSkipped",
                        R"({"ty":3,"v":[{"ft":0,"v":0},{"v":5},{"ft":10,"v":1}]})", 5.0f, 0.5f },
        EvaluationRow { "KeyWithoutValueSkipped",
                        R"({"ty":3,"v":[{"ft":0,"v":0},{"ft":4},{"ft":10,"v":1}]})", 5.0f, 0.5f },
        EvaluationRow { "LastKeyWithoutValueSkipped", R"({"ty":3,"v":[{"ft":0,"v":2},{"ft":10}]})",
                        20.0f, 2.0f }),
    [](const ::testing::TestParamInfo<EvaluationRow> &info) { return info.param.name; });

// The text is compared as a whole, so the order of the members and the printing of numbers count
// as well as the values.
struct WriteRow
{
    const char *name;
    const char *json;
    int valueType;
    int propType;
    const char *written;
};

class KeyFrameRoundTrip : public ::testing::TestWithParam<WriteRow>
{
};

TEST_P(KeyFrameRoundTrip, WritesBack)
{
    const WriteRow &row = GetParam();
    auto keyFrame = fromText(row.json);
    ASSERT_NE(keyFrame, nullptr);
    EXPECT_EQ(keyFrame->GetValueType(), row.valueType);
    EXPECT_EQ(keyFrame->GetPropType(), row.propType);
    EXPECT_EQ(written(*keyFrame), row.written);
}

// The "ty" written matches neither getter in every row: 18 has value type 8 and is written as 8,
// while 11 has value type 5 and is written as 11. "bz" is 1 for a key that came with both p1 and
// p2. The last key keeps that flag but not its points, as no key follows for it to curve towards.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyFrameRoundTrip,
    ::testing::Values(
        WriteRow { "TyTenSavedAsTwo", R"({"ty":10,"v":3})", 2, 2, R"({"ty":2,"v":3})" },
        WriteRow { "TyElevenKept", R"({"ty":11,"v":"pic_00"})", 5, 11,
                   R"({"ty":11,"v":"pic_00"})" },
        WriteRow { "TyThirteenKept", R"({"ty":13,"v":"buf_00"})", 5, 13,
                   R"({"ty":13,"v":"buf_00"})" },
        WriteRow { "TyEighteenSavedAsEight", R"({"ty":18,"v":[1,2]})", 8, 18,
                   R"({"ty":8,"v":[1,2]})" },
        WriteRow { "TyNineSavedAsEight", R"({"ty":9,"v":[3,4]})", 8, 8, R"({"ty":8,"v":[3,4]})" },
        WriteRow { "BeatIgnoresValue", R"({"ty":15,"v":[{"ft":0,"v":3}]})", 15, 15,
                   R"({"ty":15})" },
        WriteRow { "ApNotWritten", R"({"ty":3,"ap":4,"v":1.5})", 3, 3, R"({"ty":3,"v":1.5})" },
        WriteRow { "EmptyStringPrintedAsJson", R"({"ty":5,"v":""})", 5, 5,
                   R"({"ty":5,"v":"\"\""})" },
        WriteRow { "ColourFourNumbers", R"({"ty":6,"v":[0.5,0.25,1]})", 6, 6,
                   R"({"ty":6,"v":[0.5,0.25,1,0]})" },
        WriteRow { "Point3DThreeNumbers", R"({"ty":19,"v":[1,2,3]})", 19, 19,
                   R"({"ty":19,"v":[1,2,3]})" },
        WriteRow {
            "BezierBothPointsKept",
            R"({"ty":3,"v":[{"ft":0,"v":0,"p1":[0,0],"p2":[0,0]},{"ft":5,"v":1}]})", 3, 3,
            R"({"ty":3,"v":[{"ft":0,"v":0,"bz":1,"p1":[0,0],"p2":[0,0]},{"ft":5,"v":1,"bz":0}]})" },
        WriteRow { "BezierNeedsBothPoints",
                   R"({"ty":3,"v":[{"ft":0,"v":0,"p1":[1,1]},{"ft":5,"v":1}]})", 3, 3,
                   R"({"ty":3,"v":[{"ft":0,"v":0,"bz":0},{"ft":5,"v":1,"bz":0}]})" },
        WriteRow { "LastKeyNeverWritesPoints",
                   R"({"ty":3,"v":[{"ft":0,"v":0},{"ft":5,"v":1,"p1":[1,2],"p2":[3,4]}]})", 3, 3,
                   R"({"ty":3,"v":[{"ft":0,"v":0,"bz":0},{"ft":5,"v":1,"bz":1}]})" },
        WriteRow { "KeyMissingTimeDropped",
                   R"({"ty":3,"v":[{"ft":0,"v":0},{"v":9,"p1":[1,1],"p2":[1,1]},{"ft":5,"v":1}]})",
                   3, 3, R"({"ty":3,"v":[{"ft":0,"v":0,"bz":0},{"ft":5,"v":1,"bz":0}]})" }),
    [](const ::testing::TestParamInfo<WriteRow> &info) { return info.param.name; });

TEST(KeyFrameCreation, RefusedTypesGiveNoKeyFrame)
{
    // A missing "ty" and a "ty" given as a string are refused in the same way as the numbers that
    // have no key frame.
    for (const char *text : { R"({"ty":7,"v":1})", R"({"ty":4,"v":1})", R"({"ty":14})",
                              R"({"ty":16})", R"({"ty":17})", R"({"v":1})", R"({"ty":"3"})" }) {
        EXPECT_EQ(fromText(text), nullptr) << text;
    }
    EXPECT_EQ(createKeyFrameFromJson(nullptr), nullptr);
}

TEST(KeyFrameCreation, ApIsStoredNotWritten)
{
    auto keyFrame = fromText(R"({"ty":2,"ap":3,"v":1})");
    ASSERT_NE(keyFrame, nullptr);
    EXPECT_EQ(keyFrame->GetAp(), 3);
}

TEST(KeyFrameKeys, AddKeyReplacesNearAndInsertsAfter)
{
    auto keyFrame = fromText(R"({"ty":3,"v":[{"ft":0,"v":0},{"ft":5,"v":1}]})");
    // Casting const away is allowed here because fromText made the object non-const; only typed
    // returns it as const.
    auto &keys = const_cast<BaseKeyFrame<float> &>(typed<float>(keyFrame));
    // 5.05 is close enough to the key at 5 to replace its value, and the key keeps its time of 5.
    // The 5.2 added next is far enough away to become a key of its own.
    keys.AddKey(5.05f, 3.0f);
    ASSERT_EQ(keys.KeyCount(), 2u);
    EXPECT_FLOAT_EQ(keys.ValueAt(5.0f), 3.0f);
    // 5.2 has no exact float, and widened to double it prints as the 5.1999998092651367 in the
    // text expected below.
    keys.AddKey(5.2f, 7.0f);
    ASSERT_EQ(keys.KeyCount(), 3u);
    EXPECT_FLOAT_EQ(keys.KeyTimes()[2], 5.2f);
    EXPECT_FLOAT_EQ(keys.ValueAt(5.2f), 7.0f);
    // The inserted key is written with its own flag, so every list grew in step.
    EXPECT_EQ(
        written(keys),
        R"({"ty":3,"v":[{"ft":0,"v":0,"bz":0},{"ft":5,"v":3,"bz":0},{"ft":5.1999998092651367,"v":7,"bz":0}]})");
}

TEST(KeyFrameKeys, AddKeyMakesStaticAnimated)
{
    IntKeyFrame keyFrame;
    keyFrame.SetValue(4);
    EXPECT_TRUE(keyFrame.IsStaticProp());
    keyFrame.AddKey(1.0f, 9);
    EXPECT_TRUE(keyFrame.IsAnimated());
    EXPECT_FALSE(keyFrame.IsStaticProp());
    // Time 100 lies past the only key, so that key's 9 is returned and the earlier static 4 no
    // longer shows.
    EXPECT_EQ(keyFrame.ValueAt(100.0f), 9);
}

TEST(KeyFrameKeys, ShiftMovesKeysFromTheGivenTime)
{
    auto keyFrame = fromText(R"({"ty":3,"v":[{"ft":0,"v":0},{"ft":5,"v":1},{"ft":8,"v":2}]})");
    // The first argument is the shift and the second the time from which it applies. That time is
    // included: the key at exactly 5 moves to 15, while the one at 0 stays.
    keyFrame->ShiftKeyTimes(10.0f, 5.0f);
    const auto &times = typed<float>(keyFrame).KeyTimes();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_FLOAT_EQ(times[0], 0.0f);
    EXPECT_FLOAT_EQ(times[1], 15.0f);
    EXPECT_FLOAT_EQ(times[2], 18.0f);
}

TEST(KeyFrameStatic, RecordsOfStaticValues)
{
    auto point = fromText(R"({"ty":8,"v":[3,4]})");
    AePropData record { false, 0, 0, nullptr };
    point->GetStaticProp(record);
    EXPECT_EQ(record.type, 8);
    // The size is in bytes: two floats of 4 bytes each for the x and y of a point.
    EXPECT_EQ(record.size, 8);
    ASSERT_NE(record.value, nullptr);
    EXPECT_FLOAT_EQ(static_cast<const float *>(record.value)[1], 4.0f);

    float replacement[2] = { 7.0f, 8.0f };
    point->SetStaticFromProp(AePropData { false, 8, 8, replacement });
    EXPECT_FLOAT_EQ(typed<AeFPointProp>(point).ValueAt(0.0f).x, 7.0f);

    // A record of another type changes nothing.
    float wrong = 1.0f;
    // The record is matched by its type, 3 against the point's 8. Reading it as a point would take
    // two floats from a single one.
    point->SetStaticFromProp(AePropData { false, 3, 4, &wrong });
    EXPECT_FLOAT_EQ(typed<AeFPointProp>(point).ValueAt(0.0f).x, 7.0f);

    // One key is enough to stop a key frame being static, and GetStaticProp then leaves the
    // caller's record as it was. A caller therefore has to preset the record to recognise this
    // case.
    auto animated = fromText(R"({"ty":3,"v":[{"ft":0,"v":1}]})");
    AePropData untouched { false, 0, 0, nullptr };
    animated->GetStaticProp(untouched);
    EXPECT_EQ(untouched.value, nullptr);
    EXPECT_FALSE(animated->IsStaticProp());
    // Having no keys does not make a key frame static in this sense: a 3D point and a text with a
    // plain value answer false too.
    EXPECT_FALSE(fromText(R"({"ty":19,"v":[1,2,3]})")->IsStaticProp());
    EXPECT_FALSE(fromText(R"({"ty":5,"v":"a"})")->IsStaticProp());
}

TEST(KeyFrameStatic, TextBetweenKeysIsTheBaseValue)
{
    auto text = fromText(R"({"ty":5,"v":[{"ft":0,"v":"a"},{"ft":10,"v":"b"}]})");
    const auto &keys = typed<AeStringProp>(text);
    EXPECT_EQ(keys.ValueAt(-1.0f).text, "a");
    // Texts cannot be mixed, so between two keys neither "a" nor "b" is returned. Outside the keys
    // the nearest one holds, as it does for numbers.
    EXPECT_EQ(keys.ValueAt(5.0f).text, "");
    EXPECT_EQ(keys.ValueAt(11.0f).text, "b");
    // The temporary key frame lives to the end of the full expression, which is long enough for
    // the reference that typed returns.
    EXPECT_TRUE(typed<int>(fromText(R"({"ty":2,"v":4})")).EqualsStatic(4));
    EXPECT_FALSE(keys.EqualsStatic(AeStringProp {}));
}
