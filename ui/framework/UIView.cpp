/*
 * Empty paint and layout defaults for the shared view base.
 */
#include "ui/framework/UIView.h"

UIView::UIView() = default;

UIView::~UIView() = default;

void UIView::paint (juce::Graphics&) {}

void UIView::resized() {}
