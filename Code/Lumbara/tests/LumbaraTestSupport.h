#pragma once

#include <Lumbara/Lumbara.h>

#include <System/ModuleInfo.h>

namespace lumbaratest {

// Opens the protected number parser to the tests.
class TestLumbara : public dorvan::quor::lumbara::Lumbara
{
public:
    TestLumbara()
        : Lumbara(dorvan::kel::system::ModuleInfo())
    {
    }
    using Lumbara::ConvertComplex;
};

} // namespace lumbaratest
