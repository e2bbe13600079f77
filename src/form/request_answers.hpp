#pragma once
// The fourteen answers of the questionnaire, in the order asked and written. Each is a
// code page 437 byte string of 0 to 255 bytes.

#include <string>

namespace briq {

struct RequestAnswers {
    std::string artist;
    std::string bbsNumber;
    std::string bbsName;
    std::string affiliations;
    std::string ext1;
    std::string ext2;
    std::string ext3;
    std::string sysops;
    std::string coSysops;
    std::string comment1;
    std::string comment2;
    std::string comment3;
    std::string comment4;
    std::string comment5;
};

}  // namespace briq
