/*
 * Drives the hover glow by handing events straight to the animator's filter and reading the
 * graphics effect it leaves on the button. The effect is the whole visible result: a hovered
 * button gains a drop shadow that grows, and leaving or disabling fades it. Because the glow is
 * animated, the tests wait for a radius to be reached instead of checking right after the event.
 * The remaining tests cover the targets that must get no glow.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QLabel>

#include "corvane_pro/widgets/button_hover_animator.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// Sends an event through the filter the way the application would, and says whether it went on.
bool send(ButtonHoverAnimator& animator, QObject* target, QEvent::Type type) {
    QEvent event(type);
    return animator.eventFilter(target, &event);
}

// Null when the button has no effect or one of another kind. The waiting lambdas dereference the
// result, so an Enter on an enabled button has to come first.
QGraphicsDropShadowEffect* glow(QPushButton& button) {
    return qobject_cast<QGraphicsDropShadowEffect*>(button.graphicsEffect());
}

TEST(ButtonHoverAnimator, HoverGlowsAndLeavingFadesOut) {
    ButtonHoverAnimator animator;
    QPushButton button(QStringLiteral("Run Live Scan"));
    EXPECT_FALSE(send(animator, &button, QEvent::Enter));  // never consumed
    ASSERT_NE(glow(button), nullptr);
    ASSERT_TRUE(test::wait_until([&] { return glow(button)->blurRadius() >= 11.0; }, 5000));
    EXPECT_EQ(glow(button)->color(), QColor(98, 191, 255, 175));
    // Qt's shadow is shifted to the lower right by default; a zero offset makes it spread evenly
    // around the button.
    EXPECT_EQ(glow(button)->offset(), QPointF(0, 0));

    send(animator, &button, QEvent::Leave);
    ASSERT_TRUE(test::wait_until([&] { return glow(button)->blurRadius() <= 1.0; }, 5000));
    EXPECT_EQ(glow(button)->color().alpha(), 0);
}

TEST(ButtonHoverAnimator, DisablingUnderThePointerFadesTheGlow) {
    ButtonHoverAnimator animator;
    QPushButton button(QStringLiteral("Save"));
    send(animator, &button, QEvent::Enter);
    ASSERT_TRUE(test::wait_until([&] { return glow(button)->blurRadius() >= 11.0; }, 5000));
    // State first, event second: Qt also reports EnabledChange after the widget has switched, so a
    // filter that asks the button sees it disabled.
    button.setEnabled(false);
    send(animator, &button, QEvent::EnabledChange);
    EXPECT_TRUE(test::wait_until([&] { return glow(button)->blurRadius() <= 1.0; }, 5000));
}

TEST(ButtonHoverAnimator, ADisabledButtonStartsNoGlow) {
    ButtonHoverAnimator animator;
    QPushButton button(QStringLiteral("I Agree and Continue"));
    button.setEnabled(false);
    send(animator, &button, QEvent::Enter);
    // Not even an invisible effect may be attached.
    EXPECT_EQ(button.graphicsEffect(), nullptr);
}

TEST(ButtonHoverAnimator, AButtonWithItsOwnEffectIsLeftAlone) {
    ButtonHoverAnimator animator;
    QPushButton button(QStringLiteral("Review"));
    auto* own = new QGraphicsOpacityEffect(&button);
    // The button takes ownership of the effect, and setting another one, or null, deletes it. The
    // pointer is therefore good for comparison only up to that point.
    button.setGraphicsEffect(own);
    send(animator, &button, QEvent::Enter);
    EXPECT_EQ(button.graphicsEffect(), own);
    // Even after its own effect is gone, the button never gets the glow.
    button.setGraphicsEffect(nullptr);
    send(animator, &button, QEvent::Enter);
    EXPECT_EQ(button.graphicsEffect(), nullptr);
}

TEST(ButtonHoverAnimator, OtherWidgetsAreIgnored) {
    ButtonHoverAnimator animator;
    QLabel label(QStringLiteral("text"));
    EXPECT_FALSE(send(animator, &label, QEvent::Enter));
    EXPECT_EQ(label.graphicsEffect(), nullptr);
}

}  // namespace
}  // namespace corvane
