// The main of every widget test executable: one application object for the whole run, the
// program's own, so errors escaping slots take the same route as in the app.
#include <gtest/gtest.h>

#include "corvane_pro/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    corvane::CorvaneApplication application(argc, argv);
    corvane::apply_application_identity(application);
    return RUN_ALL_TESTS();
}
