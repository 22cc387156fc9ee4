/*
 * Creates the Qt application before the tests run and destroys it after them.
 */
#include "support/core_application.h"

namespace corvane::test {

void CoreApplication::SetUp() { m_application = std::make_unique<QCoreApplication>(m_argc, m_argv); }

void CoreApplication::TearDown() { m_application.reset(); }

}  // namespace corvane::test
