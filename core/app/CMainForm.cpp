/*
 * Holds the main window pointer without owning it. The status panel writes and Show do nothing
 * while the pointer is null; Load creates the window through MainViews::CreateMain only when none
 * was set.
 */
#include "core/app/CMainForm.h"

#include "core/app/GlobalMain.h"
#include "core/app/MainWindow.h"

#include <QCoreApplication>

// Only the pointer is cleared; the window is not deleted here.
CMainForm::~CMainForm() { m_form = nullptr; }

void CMainForm::ShowAppInfo()
{
    if (m_form)
        m_form->SetStatusPanel(QStringLiteral("APP"), QStringLiteral(" Versie ") + AppVersion::Text() + QLatin1Char(' '));
}

void CMainForm::ShowAppUser(const QString& userName)
{
    if (m_form)
        m_form->SetStatusPanel(QStringLiteral("USER"), QLatin1Char(' ') + userName + QLatin1Char(' '));
}

void CMainForm::Load()
{
    if (!m_form)
        m_form = MainViews::CreateMain();
    QCoreApplication::processEvents();
}

void CMainForm::Show()
{
    if (!m_form)
        return;
    m_form->ShowWindow();
    QCoreApplication::processEvents();
}

void CMainForm::Quit()
{
    // Closing runs the shutdown, which releases the application object holding this one.
    if (IMainWindow* form = m_form)
        form->CloseWindow();
}
