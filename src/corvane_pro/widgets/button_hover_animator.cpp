/*
 * Fades a blue drop shadow in and out behind push buttons as the pointer enters and leaves them.
 * The event filter turns enter, leave and enabled changes into a direction, and _animate runs the
 * button's animation group that way. The group is built lazily by glow_group and remembered in a
 * dynamic property on the button itself, so the animator keeps no list of buttons and has nothing
 * to clean up when one is destroyed.
 */
#include "corvane_pro/widgets/button_hover_animator.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>

namespace corvane {

namespace {

constexpr const char* GROUP_PROPERTY = "corvaneHoverGlow";
// Set on a button that carried an effect of its own at the first request: it never glows.
constexpr const char* SKIP_PROPERTY = "corvaneHoverGlowSkipped";

// Alpha 0 makes the resting shadow invisible, so the effect can stay attached to the button
// between hovers.
const QColor GLOW_NONE(42, 155, 255, 0);
const QColor GLOW_FULL(98, 191, 255, 175);

QPropertyAnimation* animation(QGraphicsDropShadowEffect* effect, const QByteArray& property, const QVariant& from,
                              const QVariant& to, QObject* parent) {
    auto* result = new QPropertyAnimation(effect, property, parent);
    result->setDuration(ButtonHoverAnimator::DURATION_MS);
    result->setEasingCurve(QEasingCurve::OutCubic);
    result->setStartValue(from);
    result->setEndValue(to);
    return result;
}

// The button's one animation group, made on first use; null when the button keeps its own effect.
QParallelAnimationGroup* glow_group(QPushButton* button) {
    if (button->property(SKIP_PROPERTY).toBool()) return nullptr;
    // Looked up before the effect check below: after the first request the button does carry an
    // effect, namely this glow, which must not be mistaken for one of its own.
    if (auto* group = button->property(GROUP_PROPERTY).value<QParallelAnimationGroup*>()) return group;
    if (button->graphicsEffect() != nullptr) {
        button->setProperty(SKIP_PROPERTY, true);
        return nullptr;
    }
    auto* effect = new QGraphicsDropShadowEffect(button);
    effect->setOffset(0, 0);
    effect->setBlurRadius(1.0);
    effect->setColor(GLOW_NONE);
    // A widget holds one graphics effect and setting another deletes the former, which is why a
    // button with its own effect was turned away above. The button now owns this one.
    button->setGraphicsEffect(effect);
    auto* group = new QParallelAnimationGroup(button);  // dies with the button
    group->addAnimation(animation(effect, "blurRadius", 1.0, 11.0, group));
    group->addAnimation(animation(effect, "color", GLOW_NONE, GLOW_FULL, group));
    button->setProperty(GROUP_PROPERTY, QVariant::fromValue(group));
    return group;
}

}  // namespace

ButtonHoverAnimator::ButtonHoverAnimator(QObject* parent) : QObject(parent) {}

bool ButtonHoverAnimator::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button == nullptr) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Enter:
            if (button->isEnabled()) _animate(button, true);
            break;
        case QEvent::Leave:
        case QEvent::EnabledChange:
            _animate(button, false);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// Reverses a running glow where it stands instead of restarting it: a leave 60 ms after the enter
// plays those 60 ms backwards. A stopped group has to be started again, and going backwards it
// begins at its end, the full glow.
void ButtonHoverAnimator::_animate(QPushButton* button, bool towards_glow) {
    QParallelAnimationGroup* group = glow_group(button);
    if (group == nullptr) return;
    const auto wanted = towards_glow ? QAbstractAnimation::Forward : QAbstractAnimation::Backward;
    if (group->direction() != wanted || group->state() != QAbstractAnimation::Running) {
        group->setDirection(wanted);
        if (group->state() != QAbstractAnimation::Running) group->start();
    }
}

}  // namespace corvane
