#pragma once
// A program folder with the spreadsheet module loaded, a site folder, and documents with their
// results elements made by the test as the page workers would make them.
#include "core/crawl_job.h"
#include "core/language.h"
#include "export/spreadsheet_export.h"
#include "export/spreadsheet_library.h"
#include "platform/gui.h"
#include "tests/support/gui_testing/gui_testing.h"
#include "tests/support/program_dir_test.h"
#include "tests/support/workbook_reader.h"

#include <functional>
#include <string>
#include <vector>

namespace export_test {

struct Box {
    std::string title;
    std::string text;
    unsigned flags;
};

class ExportTest : public testsupport::ProgramDirTest {
protected:
    void SetUp() override
    {
        testsupport::ProgramDirTest::SetUp();
        core::CreateMessages();
        core::LoadLanguage("english");
        core::ResetCrawlJob();
        CopySpreadsheetModule();
        spreadsheet::LoadSpreadsheetLibrary();
        siteDir_ = core::ProgramDir + "Sites/MyBlog/";
        MakeFolder("Sites/MyBlog");
        platform::SetMessageBoxAutoAnswer([this](const std::string& title, const std::string& text, unsigned flags) {
            boxes_.push_back({title, text, flags});
            return answer_ ? answer_(boxes_.size()) : platform::MessageResultNo;
        });
    }
    void TearDown() override
    {
        platform::SetMessageBoxAutoAnswer(nullptr);
        spreadsheet::UnloadSpreadsheetLibrary();
        core::ResetCrawlJob();
        testsupport::ProgramDirTest::TearDown();
    }

    // A document file in the site folder and its results element, in the order of the calls.
    void AddDocument(const std::string& name, const std::string& text, const std::string& url,
                     const std::string& images = "", std::int64_t words = 0)
    {
        if (!text.empty())
            testsupport::WriteWholeFile(siteDir_ + name, text);
        core::STRDatosURL element;
        element.Url = url;
        element.ArchivoHTML = name;
        element.Imagenes = images;
        element.numPalabras = words;
        core::CrawlJob.Results.push_back(element);
    }

    std::string Export(const std::string& startUrl = "http://MyBlog/")
    {
        return spreadsheet::ExportToSpreadsheet(siteDir_, startUrl, 22);
    }
    testsupport::WorkbookView Workbook(const std::string& name = "MyBlog.xlsx") const
    {
        return testsupport::ReadWorkbook(siteDir_ + name);
    }

    std::string siteDir_;
    std::vector<Box> boxes_;
    std::function<int(std::size_t question)> answer_; // by the question's number, from 1
};

inline const std::vector<std::string> HeaderRow{"TITLE", "CONTENT", "WORDS", "IMAGES", "URL"};

} // namespace export_test
