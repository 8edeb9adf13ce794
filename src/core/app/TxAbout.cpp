#include "app/TxAbout.h"

#include "VelkoVersion.h"
#include "app/TxAutomationServer.h"
#include "app/TxStartup.h"
#include "files/TxFolders.h"
#include "files/TxSettings.h"

#include <exception>

namespace velko {

namespace {

const char* const kRefrigerantSource =
    "Refrigerant properties (RefLib8.rdf): correlations fitted by the program's own tool to "
    "reference tables computed with the CoolProp property library (version 8.0.1dev, HEOS "
    "backend: multiparameter Helmholtz-energy equations of state and its transport-property "
    "models; IIR reference state). R22 keeps the program's built-in record.";

const char* const kPsychroSource =
    "Moist-air properties: the program's own implementation of the psychrometric equations of "
    "the ASHRAE Handbook - Fundamentals.";

const char* const kLocationAttribution =
    "Location climate data derived from the weather statistics files (data/weather/*.stat) of"
    " the openstudio-standards project (https://github.com/NREL/openstudio-standards), "
    "OpenStudio(R), Copyright (c) 2008-2023, Alliance for Sustainable Energy, LLC, used under"
    " its Modified BSD License (reproduced below). The design conditions in those files are "
    "from the ASHRAE Handbook - Fundamentals (2009, 2013, 2017 and 2021 editions). The "
    "Canadian weather files (CWEC) are produced by Environment and Climate Change Canada. "
    "Country and region names are from the iso-codes project.";

const char* const kWorldAttribution =
    "Contains information from the OpenFlights Airport and Route Databases "
    "(https://openflights.org/data.php), which are made available here under the Open "
    "Database License (ODbL) v1.0 (https://opendatacommons.org/licenses/odbl/1-0/); "
    "individual contents under the Database Contents License (DbCL) v1.0 "
    "(http://opendatacommons.org/licenses/dbcl/1.0/). The derived location table "
    "places_world.csv is likewise available under the ODbL v1.0. Country names are from the "
    "iso-codes project.";

const char* const kLocationLicence =
    "OpenStudio(R), Copyright (c) 2008-2023, Alliance for Sustainable Energy, LLC.\n\n"
    "Redistribution and use in source and binary forms, with or without modification, are "
    "permitted provided that the following conditions are met:\n\n"
    "(1) Redistributions of source code must retain the above copyright notice, this list of "
    "conditions and the following disclaimer.\n\n"
    "(2) Redistributions in binary form must reproduce the above copyright notice, this list "
    "of conditions and the following disclaimer in the documentation and/or other materials "
    "provided with the distribution.\n\n"
    "(3) Redistribution of this software, without modification, must refer to the software by"
    " the same designation. Redistribution of a modified version of this software (i) may not"
    " refer to the modified version by the same designation, or by any confusingly similar "
    "designation, and (ii) must refer to the underlying software originally provided by "
    "Alliance as \"OpenStudio(R)\". Except to comply with the foregoing, the term "
    "\"OpenStudio(R)\", or any confusingly similar designation may not be used to refer to "
    "any modified version of this software or any modified version of the underlying software"
    " originally provided by Alliance without the prior written consent of Alliance.\n\n"
    "Neither the name of the copyright holder nor the names of any contributors may be used "
    "to endorse or promote products derived from this software without specific prior written"
    " permission from the respective party.\n\n"
    "(4) The name of the copyright holder(s), any contributors, the United States Government,"
    " the United States Department of Energy, or any of their employees may not be used to "
    "endorse or promote products derived from this software without specific prior written "
    "permission from the respective party.\n\n"
    "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDER(S) AND ANY CONTRIBUTORS \"AS IS\" AND "
    "ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES"
    " OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT "
    "SHALL THE COPYRIGHT HOLDER(S), ANY CONTRIBUTORS, THE UNITED STATES GOVERNMENT, OR THE "
    "UNITED STATES DEPARTMENT OF ENERGY, NOR ANY OF THEIR EMPLOYEES, BE LIABLE FOR ANY "
    "DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, "
    "BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR "
    "PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, "
    "WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) "
    "ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY "
    "OF SUCH DAMAGE.";

} // namespace

TAboutContent AboutContent(const std::string& programBaseName, bool splash) {
    TAboutContent c;
    c.Caption = std::string("About ") + VELKO_PRODUCT_NAME;
    c.ProductName = VELKO_PRODUCT_NAME;
    c.Version = std::string("Version ") + VELKO_FILE_VERSION;
    c.Description = VELKO_FILE_DESCRIPTION;
    c.ShowButtons = !splash;
    if (splash) {
        c.Comment = kSplashComment;
        return c;
    }
    c.WebLink = Settings().ReadString("Software", "Orvantis", "web", kDefaultMakerWeb);
    try {
        c.HelpPage = Folders().CommonFolder + "Coils.htm";
    } catch (const std::exception&) {
        // Without folder values there is no help page to point at; the box still shows.
    }
    c.ShowSplash = ReadSplashSetting(programBaseName);
    return c;
}

std::string DataAttributions() {
    return std::string(kRefrigerantSource) + "\n\n" + kPsychroSource + "\n\n" +
           kLocationAttribution + "\n\n" + kWorldAttribution;
}

std::string LocationLicenceText() {
    return kLocationLicence;
}

} // namespace velko
