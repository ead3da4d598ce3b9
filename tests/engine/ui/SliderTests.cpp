// [UI][Slider] Value clamping, whole numbers, the fill and handle following the value, change
// notifications and dragging.

#include "UiFixture.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"

namespace {

using engine::Slider;

class SliderTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    engine::Canvas* canvas = MakeCanvas();
    // A 1000 x 100 track centred on the screen, with a fill image and a handle inside it.
    engine::RectTransform* track = MakeElement(*canvas, "Volume", {0.5f, 0.5f}, {0, 0}, {1000, 100});
    track->gameObject().AddComponent<engine::UiImage>();
    engine::RectTransform* fillRect = MakeElement(*track, "Fill", {0, 0}, {0, 0}, {0, 0});
    fillRect->StretchFull();
    fill = fillRect->gameObject().AddComponent<engine::UiImage>();
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->raycastTarget = false;
    handle = MakeElement(*track, "Handle", {0.5f, 0.5f}, {0, 0}, {60, 120});
    slider = track->gameObject().AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->fillImage = fill;
    slider->handleRect = handle;
    slider->onValueChanged.Subscribe([this](float v) { changes.push_back(v); });
  }
  /// The pixel at fraction `t` along the track.
  glm::vec2 Along(float t) const {
    return glm::vec2(width / 2.0f, height / 2.0f) + glm::vec2((t - 0.5f) * 1000.0f, 0) * (height / 2688.0f);
  }

  Slider* slider = nullptr;
  engine::UiImage* fill = nullptr;
  engine::RectTransform* handle = nullptr;
  std::vector<float> changes;
};

TEST_F(SliderTest, ValuesAreClampedAndOptionallyRounded) {
  struct Case {
    bool whole;
    float set, expected;
  };
  const Case cases[] = {
      {false, -3.0f, 0.0f}, {false, 12.0f, 10.0f}, {false, 4.4f, 4.4f},
      {true, 4.4f, 4.0f},   {true, 4.6f, 5.0f},    {true, 11.0f, 10.0f},
  };
  for (const Case& c : cases) {
    slider->wholeNumbers = c.whole;
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected) << "set " << c.set << (c.whole ? " (whole)" : "");
  }
  // A range whose ends are not whole keeps whole values inside it.
  slider->minValue = 0.5f;
  slider->maxValue = 3.7f;
  slider->SetValue(3.6f);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  slider->SetValue(0.0f);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  // Narrowing the range clamps the value it reports.
  slider->wholeNumbers = false;
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->SetValue(8);
  slider->maxValue = 5;
  EXPECT_FLOAT_EQ(slider->value(), 5.0f);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  slider->SetValue(2.5f);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.25f);
  EXPECT_FLOAT_EQ(handle->anchorMax.x, 0.25f);
  engine::OverlayList list = Overlay();
  ASSERT_EQ(list.Size(), 2u);
  EXPECT_EQ(list.Items()[1].quad.fill, engine::OverlayFill::Horizontal);
  EXPECT_FLOAT_EQ(list.Items()[1].quad.fillAmount, 0.25f);
  EXPECT_NEAR(handle->ScreenCenter().x, Along(0.25f).x, 0.01f);

  // A range changed by code shows at the next pass.
  slider->maxValue = 5;
  Overlay();
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);
}

TEST_F(SliderTest, ChangesAreNotifiedOncePerChange) {
  slider->SetValue(3);
  slider->SetValue(3);
  slider->SetValue(20);
  slider->SetValue(11);  // still clamped to 10: no change
  slider->SetValueWithoutNotify(1);
  EXPECT_EQ(changes, (std::vector<float>{3.0f, 10.0f}));
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

TEST_F(SliderTest, PressingAndDraggingSetTheValue) {
  EXPECT_TRUE(Down(Along(0.25f)));
  EXPECT_NEAR(slider->value(), 2.5f, 1e-3f);
  Move(Along(0.6f) + glm::vec2(0, 400));  // off the track: the drag still counts along it
  EXPECT_NEAR(slider->value(), 6.0f, 1e-3f);
  Move(Along(1.4f));
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  Up(Along(1.4f));
  Move(Along(0.1f));
  EXPECT_FLOAT_EQ(slider->value(), 10.0f) << "released: moves do nothing";
  EXPECT_EQ(changes.size(), 3u);

  slider->interactable = false;
  Down(Along(0.5f));
  Up(Along(0.5f));
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
}

TEST_F(SliderTest, DirectionsMapThePointerTheirWay) {
  slider->direction = engine::SliderDirection::RightToLeft;
  Down(Along(0.2f));
  Up(Along(0.2f));
  EXPECT_NEAR(slider->value(), 8.0f, 1e-3f);
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.2f);

  // An upright track.
  slider->direction = engine::SliderDirection::BottomToTop;
  engine::RectTransform* track = slider->GetComponent<engine::RectTransform>();
  track->sizeDelta = {100, 1000};
  glm::vec2 centre(width / 2.0f, height / 2.0f);
  Down(centre + glm::vec2(0, -Px(300)));  // 300 of 500 below the middle: 0.2 of the way up
  Up(centre + glm::vec2(0, -Px(300)));
  EXPECT_NEAR(slider->value(), 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(handle->anchorMin.y, 0.2f);
}

}  // namespace
