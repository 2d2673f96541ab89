// Operator sign-in.
import * as api from '../api.js';
import { h, notice } from '../dom.js';

export function loginPage(onSignedIn) {
  const message = h('div', { className: 'message' });
  const name = h('input', { id: 'login-name', name: 'name', autocomplete: 'username', required: true, maxlength: 64 });
  const password = h('input', { id: 'login-password', name: 'password', type: 'password', autocomplete: 'current-password', required: true, maxlength: 256 });
  const form = h('form', { className: 'card narrow', id: 'login-form' },
    h('h1', {}, 'Operator sign-in'),
    h('label', {}, 'Name', name),
    h('label', {}, 'Password', password),
    h('button', { type: 'submit', id: 'login-submit' }, 'Sign in'),
    message);
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    message.replaceChildren();
    try {
      onSignedIn(await api.signIn(name.value, password.value));
    } catch (e) {
      message.append(notice(e.message, 'error'));
    }
  });
  return form;
}
