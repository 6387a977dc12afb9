// Every shell test runs with COM (apartment threaded, as the user-interface thread).
#include "shelltestutil.h"

namespace {

class ComEnvironment : public ::testing::Environment {
public:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
};

const ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

} // namespace
