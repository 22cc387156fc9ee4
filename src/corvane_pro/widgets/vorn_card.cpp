/*
 * Sets up the card's layout in the initialiser list, so body exists before the optional title is
 * added and callers append below it.
 */
#include "corvane_pro/widgets/vorn_card.h"

#include <QVBoxLayout>

#include "corvane_pro/widgets/labels.h"

namespace corvane {

VornCard::VornCard(const QString& title, const QString& object_name, QWidget* parent)
    : QFrame(parent), body(new QVBoxLayout(this)) {
    setObjectName(object_name);
    body->setContentsMargins(18, 16, 18, 16);
    body->setSpacing(12);
    if (!title.isEmpty()) body->addWidget(new SectionTitle(title, this));
}

}  // namespace corvane
