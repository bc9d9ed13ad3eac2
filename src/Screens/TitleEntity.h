#pragma once
// A line of text shown letter by letter: each character is an entity of
// its own, faded and moved in by its own effector, each a little later
// than the one before. No screen of the game shows one yet.

#include <string>
#include <vector>

#include "framework/Entity.h"

// One character drawn with a bitmap font from the resource cache.
class CLetterEntity : public TIRQFramework::CEntity
{
public:
    CLetterEntity(char letter, const std::string& fontFile);

    // White at the letter's screen opacity, with its angle and scale; the
    // shared font's colour, rotation and scale are restored afterwards.
    void Render() override;

private:
    char m_letter;
    std::string m_fontFile;
};

class CTitleEntity : public TIRQFramework::CEntity
{
public:
    CTitleEntity() = default;

    // Makes the letters of text as registered children, with effectors in
    // style 0, 1 or 2 (any other style gives effectors without keys), and
    // plays the sound "OnTitleLetterAppear".
    void Build(const std::string& text, const std::string& fontFile, int style);

    // The letters in text order; the entity manager owns them.
    const std::vector<CLetterEntity*>& GetLetters() const { return m_letters; }

private:
    std::vector<CLetterEntity*> m_letters;
};
